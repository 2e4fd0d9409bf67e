#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing, through sudo when not root.
#   --run   only what building and running the program need (scripts/run.sh)
#   (none)  that and what the tests, the benchmarks, the Debian package build and its installed
#           check need
#   --fuzz  adds clang and libFuzzer for the fuzz targets (fuzz/README.md)
#   --web   only what the site's build and its browser tests need (scripts/web.sh)
set -euo pipefail
run=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-l10n-tools qt6-qpa-plugins qt6-translations-l10n
  libjpeg62-turbo-dev zlib1g-dev libzip-dev libpng-dev libfreetype-dev fonts-wine xdg-utils
  liblcms2-dev libwebp-dev libgif-dev libtiff-dev libheif-dev)
tests=(libqt6test6 libgtest-dev python3 libbenchmark-dev libjpeg-turbo-progs xvfb xauth xdotool
  dpkg-dev file desktop-file-utils appstream lintian
  shared-mime-info libfile-mimeinfo-perl mount man-db groff-base)
# Emscripten brings its clang, binaryen and node; dpkg-dev unpacks the libraries' source packages;
# fonts-wine has the faces the core draws with and the window's face.
web=(emscripten dpkg-dev cmake ninja-build pkg-config python3 fonts-wine chromium)
packages=("${run[@]}" "${tests[@]}")
for arg in "$@"; do
  case "$arg" in
    --run) packages=("${run[@]}") ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --web) packages=("${web[@]}") ;;
    *) echo "usage: $0 [--run] [--fuzz] [--web]" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Не хватает пакетов Debian; выполните от имени root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
