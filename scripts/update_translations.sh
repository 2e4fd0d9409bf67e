#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brings translations/taliwen_en.ts up to the sources: new texts come in unfinished, texts no
# longer in the sources are dropped. No line numbers are kept, so that a change of the sources
# changes the catalog only where a text changes. The window's texts are tr(); the core's are Tr("tw", ...)
# and TrNoop("tw", ...) (platform/i18n.h), read by lupdate as translate() and QT_TRANSLATE_NOOP.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
cd "$root"
# The program's sources, not its tests; headers first, so each class is known where its
# functions are.
mapfile -t sources < <(
  find app cli platform raster assets skin import export -name '*.h' -not -name 'test_*' -not -name x_display.h | sort
  echo tools/makesis/sis_format.h
  find app cli platform raster assets skin import export -name '*.cpp' -not -name '*_test.cpp' -not -name 'test_*' | sort
  echo tools/makesis/sis_format.cpp)
"$lupdate" -silent -no-obsolete -locations none -source-language ru -target-language en -I "$root" \
  -tr-function-alias translate+=Tr,QT_TRANSLATE_NOOP+=TrNoop \
  "${sources[@]}" -ts translations/taliwen_en.ts "$@"
