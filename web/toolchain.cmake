# SPDX-License-Identifier: GPL-3.0-or-later
# What the browser's build needs before the rooms are read: the C libraries built for wasm32 by
# scripts/web.sh in TALIWEN_WEB_PREFIX, found there and nowhere else, and C++ exceptions, which
# the core uses for its refusals (Emscripten leaves catching them off unless told).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TALIWEN_WEB builds with Emscripten: run scripts/web.sh")
endif()
set(TALIWEN_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the libraries for wasm32")
set(TALIWEN_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the site is put together")
list(PREPEND CMAKE_FIND_ROOT_PATH ${TALIWEN_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} "${TALIWEN_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Emscripten's own flock() grants every lock and cannot be replaced at link time (it shares its
# object with stubs the program needs): the core calls platform/browser/libc.cpp's by this name.
add_compile_definitions(flock=taliwen_flock)
