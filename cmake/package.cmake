# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr
# (scripts/package.sh does both, with Debian's hardening flags, and runs lintian on the result).
set(CPACK_PACKAGE_NAME taliwen)
set(CPACK_PACKAGE_VENDOR Vantro)
set(CPACK_PACKAGE_CONTACT "Taliwen maintainers <maintainers@taliwen.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skin editor for the MP3 player of the Siemens SX1 phone")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Taliwen makes a skin for the stock MP3 player of the Siemens SX1 phone: load\n"
  "a background picture and button pictures, drag the player's on-screen objects\n"
  "into place, pick the colours of the texts, and save the skin the phone loads\n"
  "or a whole installation package. The interface is in Russian or English.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY taliwen)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The linked libraries come from dpkg-shlibdeps; these are what is loaded at run time: the
# controls' font, Qt's further platform plugins (X11 and offscreen come with libqt6gui6) and the
# translations of Qt's dialogs. A Wayland session without qt6-wayland runs the window through
# XWayland; without xdg-utils a picture opens in paint only where one of the suggested programs is
# installed, and the help's links open nowhere.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
# The paint programs that a double-click looks for (Pinta is not in Debian 12).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kolourpaint | mtpaint | gimp")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

# The package's documents as Debian keeps them: the machine-readable copyright and the changelog,
# compressed; and lintian's overrides, each with its reason. The changelog's newest entry must be
# this very version.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
set(package_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
if(NOT changelog_head MATCHES "^${CPACK_PACKAGE_NAME} \\(${package_version}\\) ")
  message(FATAL_ERROR "debian/changelog starts with \"${changelog_head}\", not with version ${package_version}")
endif()
set(changelog_gz ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/debian/changelog > ${changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${changelog_gz} DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/debian/taliwen.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME ${CPACK_PACKAGE_NAME})

# A stripped install (CPack's) also drops the sections that only name the compiler, as dh_strip
# does. Every program is installed by now: this file is included after the last subdirectory.
install(CODE "set(taliwen_objcopy \"${CMAKE_OBJCOPY}\")
set(taliwen_programs \"${CMAKE_INSTALL_BINDIR}/taliwen;${CMAKE_INSTALL_LIBEXECDIR}/taliwen/makesis\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program IN LISTS taliwen_programs)
      set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${program}")
      if(EXISTS "${file}")
        execute_process(COMMAND "${taliwen_objcopy}" --remove-section=.comment --remove-section=.note "${file}"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
]])

include(CPack)
