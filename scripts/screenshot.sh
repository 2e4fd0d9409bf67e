#!/usr/bin/env bash
# Takes docs/window.png: the real program under Xvfb with a background picture loaded through
# its own dialog. Needs xvfb, xdotool and ImageMagick (/usr/bin/convert, import).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert -size 176x200 -seed 7 plasma:steelblue-midnightblue -blur 0x3 "$work/bg.jpg"
TALIWEN_TEMP_ROOT="$work/root" xvfb-run -a -s "-screen 0 800x700x24" bash -c "
  build/bin/taliwen & sleep 3
  xdotool mousemove 567 152 click 1; sleep 1.5
  xdotool type --delay 20 '$work/bg.jpg'; xdotool key Return; sleep 1.5
  import -window root '$work/screen.png'; kill %1"
/usr/bin/convert "$work/screen.png" -crop 473x563+205+108 +repage docs/window.png
