#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in the browser: the same core compiled to WebAssembly with Debian's Emscripten.
#   bash scripts/web.sh         builds the site into build-web/site/
#   bash scripts/web.sh serve   builds it, then serves it on http://127.0.0.1:8080/
# The C libraries the core needs are built for wasm32 from Debian's own source packages, the
# versions the desktop links: nothing is taken from Emscripten's ports (they download at build
# time) and no one else's prebuilt binary is used. Everything lands in build-web/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${TALIWEN_WEB_BUILD:-$root/build-web}
jobs=${TALIWEN_JOBS:-$(nproc)}
mode=${1:-build}
case "$mode" in
  build|serve) ;;
  *) echo "usage: $0 [serve]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh --web
mkdir -p "$out"
# Debian's Emscripten finds its JavaScript helpers (acorn) where Debian's node keeps them; a node
# from elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's Emscripten ships its system libraries built, in a cache it never writes to: nothing of
# this build lands outside build-web/.

# --- The sources, through apt with a configuration of our own -------------------------------
# The machine's sources list has binary packages only; this one adds the source packages of the
# same suites from the same mirror. apt checks every file it fetches: the Release files against
# Debian's archive key, the Sources index against the Release file, and each .dsc, .orig and
# .debian file against the hashes in the index. Nothing here turns that checking off.
apt_dir=$out/apt
src_dir=$out/src
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" "$src_dir"
mirror=http://deb.debian.org/debian
security=http://deb.debian.org/debian-security
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
machine_sources=/etc/apt/sources.list.d/debian.sources
if [ -r "$machine_sources" ]; then
  # The first URIs of the machine's own list, so a local mirror serves the sources too.
  m=$(awk '/^URIs:/ {print $2; exit}' "$machine_sources")
  [ -n "$m" ] && mirror=$m
  s=$(awk '/^URIs:/ && /security/ {print $2; exit}' "$machine_sources")
  [ -n "$s" ] && security=$s
fi
cat >"$apt_dir/sources.list.d/taliwen-src.sources" <<EOF
Types: deb-src
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring

Types: deb-src
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: $keyring
EOF
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root"
  -o "Acquire::AllowInsecureRepositories=false" -o "Acquire::AllowDowngradeToInsecureRepositories=false")
if [ ! -e "$apt_dir/updated" ] || [ -n "$(find "$apt_dir/updated" -mtime +1)" ]; then
  apt-get "${apt_opts[@]}" -qq update
  touch "$apt_dir/updated"
fi

# The version of each library the desktop links: the installed -dev package's source version when
# the archive still has it; else (a security update has replaced it, or nothing is installed) the
# newest the suites have, which is what apt would install for the desktop today.
source_version() { # dev-package source-package
  local installed available
  installed=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true)
  available=$(apt-cache "${apt_opts[@]}" showsrc "$2" | awk '/^Version:/ {print $2}' | sort -uV)
  if [ -n "$installed" ] && grep -qxF "$installed" <<<"$available"; then
    echo "$installed"
  else
    [ -n "$installed" ] && echo "$2: $installed is no longer in the archive, taking its successor" >&2
    tail -1 <<<"$available"
  fi
}
declare -A dirs
fetch() { # dev-package source-package
  local version dsc upstream
  version=$(source_version "$1" "$2")
  [ -n "$version" ] || { echo "no source version for $2" >&2; exit 1; }
  upstream=${version#*:}
  upstream=${upstream%-*}
  dsc="$2_${version#*:}.dsc"
  if [ ! -d "$src_dir/$2-$upstream" ]; then
    # dpkg-source checks the files against the .dsc once more; the maintainers' keys are not on
    # the machine, so its note that it cannot check the .dsc's own signature goes to the log:
    # the .dsc came through apt, whose chain of hashes starts at the archive's signed Release.
    (cd "$src_dir" && apt-get "${apt_opts[@]}" -qq source --download-only "$2=$version" &&
      dpkg-source -x "$dsc" "$2-$upstream" >"$src_dir/$2.log" 2>&1) ||
      { cat "$src_dir/$2.log" >&2 2>/dev/null; echo "the source of $2 could not be fetched" >&2; exit 1; }
  fi
  dirs[$2]=$src_dir/$2-$upstream
  echo "$2 $version"
}
fetch zlib1g-dev zlib
fetch libjpeg62-turbo-dev libjpeg-turbo
fetch libpng-dev libpng1.6
fetch libzip-dev libzip
fetch libfreetype-dev freetype
# The colour profiles of PNG pictures.
fetch liblcms2-dev lcms2

# --- The libraries for wasm32 -------------------------------------------------------------
prefix=$out/prefix
mkdir -p "$prefix"
flags="-O2"
# emcmake would run configure checks under "node --experimental-wasm-threads", a flag today's node
# refuses, and this Emscripten's loader fails under a node with fetch: every check that runs a
# program would then read node's exit code as its answer.
emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch"
lib_cmake() { # name source-dir cmake-options...
  local name=$1 src=$2
  shift 2
  [ -e "$out/lib-$name.stamp" ] && return 0
  emcmake cmake -S "$src" -B "$out/lib-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF "$emulator" "$@" >"$out/lib-$name.log"
  cmake --build "$out/lib-$name" -j "$jobs" >>"$out/lib-$name.log"
  cmake --install "$out/lib-$name" >>"$out/lib-$name.log"
  touch "$out/lib-$name.stamp"
}
if [ ! -e "$out/lib-zlib.stamp" ]; then
  rm -rf "$out/lib-zlib" && cp -a "${dirs[zlib]}" "$out/lib-zlib"
  (cd "$out/lib-zlib" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >"$out/lib-zlib.log" &&
    emmake make -j "$jobs" libz.a >>"$out/lib-zlib.log" && emmake make install >>"$out/lib-zlib.log")
  touch "$out/lib-zlib.stamp"
fi
lib_cmake jpeg "${dirs[libjpeg-turbo]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
lib_cmake png "${dirs[libpng1.6]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON
lib_cmake zip "${dirs[libzip]}" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
lib_cmake freetype "${dirs[freetype]}" -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# Its configure knows no wasm32 host: any cross host makes it run no test program, and emcc
# compiles for wasm32 whatever it is told.
if [ ! -e "$out/lib-lcms2.stamp" ]; then
  rm -rf "$out/lib-lcms2" && cp -a "${dirs[lcms2]}" "$out/lib-lcms2"
  (cd "$out/lib-lcms2" && CFLAGS="$flags" emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" \
    --disable-shared --enable-static --without-jpeg --without-tiff --without-zlib >"$out/lib-lcms2.log" 2>&1 &&
    emmake make -j "$jobs" -C src >>"$out/lib-lcms2.log" 2>&1 && emmake make -C src install >>"$out/lib-lcms2.log" 2>&1 &&
    emmake make -C include install >>"$out/lib-lcms2.log" 2>&1 && install -m 644 lcms2.pc "$prefix/lib/pkgconfig/") ||
    { tail -20 "$out/lib-lcms2.log" >&2; exit 1; }
  touch "$out/lib-lcms2.stamp"
fi

# --- The core and the page ------------------------------------------------------------------
emcmake cmake -S "$root" -B "$out/taliwen" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALIWEN_WEB=ON "$emulator" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DTALIWEN_WEB_PREFIX="$prefix" \
  -DTALIWEN_WEB_SITE="$out/site" >/dev/null
# The site is put together anew each time, so no file of an earlier build is left in it for the
# service worker to keep.
rm -rf "$out/site"
cmake --build "$out/taliwen" -j "$jobs"
echo "Сайт собран: $out/site/"

if [ "$mode" = serve ]; then
  echo "http://127.0.0.1:8080/"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$out/site"
fi
