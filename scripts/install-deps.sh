#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the program, the tests, the Debian package build and
# its installed check need, when any is missing.
# --fuzz adds clang and libFuzzer for the fuzz targets (fuzz/README.md).
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-qpa-plugins libqt6test6
  libjpeg62-turbo-dev zlib1g-dev libzip-dev libpng-dev libfreetype-dev fonts-wine libgtest-dev
  libbenchmark-dev libjpeg-turbo-progs xvfb xauth xdotool qt6-translations-l10n
  dpkg-dev file desktop-file-utils appstream lintian
  shared-mime-info xdg-utils libfile-mimeinfo-perl mount)
for arg in "$@"; do
  case "$arg" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "usage: $0 [--fuzz]" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
