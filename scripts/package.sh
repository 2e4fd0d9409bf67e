#!/usr/bin/env bash
# Builds the Debian package: a Release build installed under /usr, its desktop entry and
# AppStream file checked, then dist/taliwen_<version>-<release>_<arch>.deb written by CPack.
# Install it with: sudo apt install ./dist/taliwen_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

desktop-file-validate app/example.taliwen.Taliwen.desktop
appstreamcli validate --no-net app/example.taliwen.Taliwen.metainfo.xml

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTALIWEN_BUILD_TESTS=OFF -DTALIWEN_SANITIZE=OFF
cmake --build build-package -j "${JOBS:-$(nproc)}"
mkdir -p dist
(cd build-package && cpack -G DEB -B "$PWD/../dist")
rm -rf dist/_CPack_Packages
ls dist/taliwen_*.deb
