#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: a Release build with Debian's hardening flags installed under /usr,
# its desktop entry and AppStream file checked, dist/taliwen_<version>-<release>_<arch>.deb
# written by CPack, then lintian, whose errors and warnings fail the build.
# Install it with: sudo apt install ./dist/taliwen_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

fail() { echo "package: $*" >&2; exit 1; }
desktop-file-validate app/example.taliwen.Taliwen.desktop
appstreamcli validate --no-net app/example.taliwen.Taliwen.metainfo.xml
# The screenshot's stated size is that of the picture (width and height from the PNG header).
read -r width height < <(od -An -tu1 -j16 -N8 docs/window.png |
  awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
grep -Eq "<image type=\"source\" width=\"$width\" height=\"$height\">[^<]*/window.png</image>" \
  app/example.taliwen.Taliwen.metainfo.xml ||
  fail "the AppStream screenshot does not state the size of docs/window.png, ${width} x ${height}"

# Fortify (CPPFLAGS, which CMake does not read), the stack protector, and relro with bindnow.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTALIWEN_BUILD_TESTS=OFF -DTALIWEN_SANITIZE=OFF -DTALIWEN_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
cmake --build build-package -j "${JOBS:-$(nproc)}"
mkdir -p dist
rm -f dist/taliwen_*.deb
(cd build-package && cpack -G DEB -B "$PWD/../dist")
rm -rf dist/_CPack_Packages
deb=$(ls dist/taliwen_*.deb)

# Info tags are shown, not failed on: spare-manual-page for makesis, whose page is kept although
# the tool lives outside PATH (docs/DEVELOPING.md, "The Debian package").
lintian --pedantic --display-info --fail-on error,warning "$deb"
echo "$deb"
