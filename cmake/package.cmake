# The Debian package: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr
# (scripts/package.sh does both).
set(CPACK_PACKAGE_NAME taliwen)
set(CPACK_PACKAGE_VENDOR Vantro)
set(CPACK_PACKAGE_CONTACT "Taliwen maintainers <maintainers@taliwen.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skin editor for the MP3 player of the Siemens SX1 phone")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Taliwen makes a skin for the stock MP3 player of the Siemens SX1 phone: load\n"
  "a background picture and button pictures, drag the player's on-screen objects\n"
  "into place, pick the colours of the texts, and save the skin the phone loads\n"
  "or a whole installation package. The interface is in Russian.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://taliwen.example/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY taliwen)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The linked libraries come from dpkg-shlibdeps; these are what is loaded at run time: the
# controls' font, Qt's further platform plugins (X11 and offscreen come with libqt6gui6) and the
# translations of Qt's dialogs. A Wayland session without qt6-wayland runs the window through
# XWayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The paint programs that a double-click looks for (Pinta is not in Debian 12).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kolourpaint | mtpaint | gimp")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
