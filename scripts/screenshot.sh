#!/usr/bin/env bash
# Takes docs/window.png: the real program under Xvfb with a background picture loaded through
# its own dialog. Needs xvfb, xdotool and ImageMagick (/usr/bin/convert, import).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert -size 176x200 -seed 7 plasma:steelblue-midnightblue -blur 0x3 "$work/bg.jpg"
TALIWEN_TEMP_ROOT="$work/root" XDG_STATE_HOME="$work/state" xvfb-run -a -s "-screen 0 800x700x24" bash -c "
  build/bin/taliwen & sleep 3
  # The menu bar's height: what the window has above the 563 rows of its client area.
  eval \$(xdotool getwindowgeometry --shell \$(xdotool search --name 'Taliwen версия| — Taliwen' | head -1))
  echo \$((HEIGHT - 563)) > '$work/menu'
  xdotool mousemove 567 \$((152 + HEIGHT - 563)) click 1; sleep 1.5
  xdotool type --delay 20 '$work/bg.jpg'; xdotool key Return; sleep 1.5
  import -window root '$work/screen.png'; kill %1"
/usr/bin/convert "$work/screen.png" -crop "473x$((563 + $(cat "$work/menu")))+205+108" +repage docs/window.png
