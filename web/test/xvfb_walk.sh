#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's five steps in a windowed Chromium under Xvfb, at a desktop's width and on a
# 360 x 740 touch screen; the screenshots land in OUT_DIR (default /tmp/taliwen-web-shots).
#   bash web/test/xvfb_walk.sh [SITE_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=${1:-$here/../../build-web/site}
out=${2:-/tmp/taliwen-web-shots}
exec xvfb-run -a -s "-screen 0 1400x1100x24" node "$here/xvfb_walk.js" "$site" "$out"
