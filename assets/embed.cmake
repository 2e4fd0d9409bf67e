# Built-in pictures: every *.bmp of a folder becomes a byte array in one generated source file.
#
# Included, this file defines taliwen_embed_pictures(). Run as a script
# (cmake -DEMBED_DIR=... -DEMBED_OUTPUT=... -P embed.cmake) it writes the source file; the build
# runs it that way whenever a picture changes, so an edited BMP is in the next build.
#
# The generated file defines
#   std::span<const std::uint8_t> tw::embedded::PictureFile(std::string_view fileName)
# which returns a file's bytes by its exact name ("BackBlue.bmp"), or an empty span.

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT EMBED_DIR OR NOT EMBED_OUTPUT)
    message(FATAL_ERROR "embed.cmake needs EMBED_DIR and EMBED_OUTPUT")
  endif()
  file(GLOB pictures LIST_DIRECTORIES false RELATIVE "${EMBED_DIR}" "${EMBED_DIR}/*.bmp")
  list(SORT pictures)
  if(NOT pictures)
    message(FATAL_ERROR "No pictures in ${EMBED_DIR}")
  endif()

  # Sixteen bytes a line keeps the file readable and its lines short.
  set(pair "[0-9a-f][0-9a-f]")
  string(REPEAT "${pair}" 16 line)

  set(out "// Made by assets/embed.cmake from the BMP files in assets/pictures; written anew\n")
  string(APPEND out "// whenever a picture changes, so edit the pictures, not this file.\n")
  string(APPEND out "#include <cstdint>\n#include <span>\n#include <string_view>\n\n")
  string(APPEND out "namespace tw::embedded {\nnamespace {\n\n")
  set(entries "")
  set(index 0)
  foreach(name IN LISTS pictures)
    file(READ "${EMBED_DIR}/${name}" hex HEX)
    string(LENGTH "${hex}" length)
    if(length EQUAL 0)
      message(FATAL_ERROR "${EMBED_DIR}/${name} is empty")
    endif()
    string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
    string(REGEX REPLACE "(${pair})" "0x\\1," hex "${hex}")
    string(REGEX REPLACE "\n$" "" hex "${hex}")
    string(APPEND out "// ${name}\nconst std::uint8_t kPicture${index}[] = {\n${hex}\n};\n\n")
    string(APPEND entries "    {\"${name}\", kPicture${index}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND out "struct Entry {\n  std::string_view name;\n")
  string(APPEND out "  std::span<const std::uint8_t> bytes;\n};\n\n")
  string(APPEND out "const Entry kEntries[] = {\n${entries}};\n\n}  // namespace\n\n")
  string(APPEND out "std::span<const std::uint8_t> PictureFile(std::string_view fileName);\n")
  string(APPEND out "std::span<const std::uint8_t> PictureFile(std::string_view fileName) {\n")
  string(APPEND out "  for (const Entry& entry : kEntries) {\n")
  string(APPEND out "    if (entry.name == fileName) return entry.bytes;\n  }\n  return {};\n}\n\n")
  string(APPEND out "}  // namespace tw::embedded\n")

  file(WRITE "${EMBED_OUTPUT}" "${out}")
  return()
endif()

set(TALIWEN_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# Compiles every BMP file of `folder` into `target`. A picture added or removed is seen when
# cmake runs again (the build does that itself, through the glob's CONFIGURE_DEPENDS).
function(taliwen_embed_pictures target folder)
  file(GLOB pictures CONFIGURE_DEPENDS "${folder}/*.bmp")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/builtin_pictures.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DEMBED_DIR=${folder}" "-DEMBED_OUTPUT=${output}"
            -P "${TALIWEN_EMBED_SCRIPT}"
    DEPENDS ${pictures} "${TALIWEN_EMBED_SCRIPT}"
    COMMENT "Embedding the built-in pictures"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
