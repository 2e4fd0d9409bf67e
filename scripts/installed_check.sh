#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built Debian package as installed, without installing it on this machine: the .deb is
# unpacked and laid over /usr in a mount namespace of its own, and the file-type and menu caches
# are rebuilt there as dpkg's triggers rebuild them. Then, as a user with an empty home would: the
# program starts headless, then "Сохранить" and "Сохранить sis" are pressed in its window under
# Xvfb; the skin pair must land in ~/Documents/Taliwen/Files/ and the package where the save dialog
# was told; a project it writes must be known by its type and open in its window through our menu
# entry; and nothing may be written under /usr.
# Usage: installed_check.sh [PACKAGE.deb] (default: the one in dist/, from scripts/package.sh).
# The mount namespace needs root: through sudo when not root.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."
fail() { echo "installed_check: $*" >&2; exit 1; }

if [ "${1:-}" != --inside ]; then
  if [ $# -gt 0 ]; then
    deb=$1
  else
    debs=(dist/taliwen_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package in dist/: run scripts/package.sh"
    deb=${debs[0]}
  fi
  [ -f "$deb" ] || fail "no package $deb"
  deb=$(realpath "$deb")
  if [ "$(id -u)" -ne 0 ]; then exec sudo bash "$self" "$deb"; fi

  # Every dependency the package names can be had from the archive.
  apt-get install --simulate --quiet "$deb" > /dev/null || fail "the package's dependencies cannot be installed"

  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  dpkg-deb -x "$deb" "$scratch/root"
  root="$scratch/root/usr"
  for f in bin/taliwen libexec/taliwen/makesis share/applications/example.taliwen.Taliwen.desktop \
    share/metainfo/example.taliwen.Taliwen.metainfo.xml share/mime/packages/example.taliwen.Taliwen.xml \
    share/man/man1/taliwen.1.gz share/man/man1/makesis.1.gz \
    share/doc/taliwen/copyright share/doc/taliwen/changelog.Debian.gz; do
    [ -e "$root/$f" ] || fail "$f is not in the package"
  done
  for size in 16 22 24 32 48 64 128 256; do
    [ -e "$root/share/icons/hicolor/${size}x${size}/apps/taliwen.png" ] || fail "no ${size} px icon"
  done
  mkdir "$scratch/upper" "$scratch/work"
  unshare --mount --propagation private bash "$self" --inside "$scratch"
  exit
fi

# In the mount namespace: the package over /usr, what is written there kept in the scratch folder.
scratch=$2
mount -t overlay overlay -o "lowerdir=$scratch/root/usr:/usr,upperdir=$scratch/upper,workdir=$scratch/work" /usr
update-mime-database /usr/share/mime
update-desktop-database -q /usr/share/applications
written_by_install=$(cd "$scratch/upper" && find . | sort)

home=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2> /dev/null; rm -rf "$home"; }
trap cleanup EXIT

docs="$home/Documents/Taliwen"
work="$home/work"
# A fresh user: only the home and the working folders' root are set.
user=(env -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME -u XDG_DOCUMENTS_DIR HOME="$home" TALIWEN_TEMP_ROOT="$work/")
# Polls for a file, at most about 20 s.
await() { for _ in $(seq 200); do [ -e "$1" ] && return 0; sleep 0.1; done; fail "no $1"; }

# Start-up and close, headless.
"${user[@]}" QT_QPA_PLATFORM=offscreen /usr/bin/taliwen < /dev/null 2> /dev/null &
pid=$!
await "$work/Temp_MP3_Buttons/NullPicture.bmp"
[ -d "$docs/MP3_Player" ] || fail "start-up made no $docs/MP3_Player/"
kill -TERM "$pid"
wait "$pid" || fail "the program did not end cleanly at close"
pid=""
[ ! -e "$work/Temp_MP3_Buttons" ] || fail "close left the working folders"

# The player's files as a user supplies them: start-up copies them for the package build.
player=(Mp3Player.aif Mp3Player.app Mp3Player.r01 Mp3Player.r03 Mp3Player_caption.r01 Mp3Player_caption.r03
  mp3Player_data.mbm SIEMENSMP3DLL.dll)
for f in "${player[@]}"; do printf 'player file %s\n' "$f" > "$docs/MP3_Player/$f"; done

# In the real window under Xvfb: "Сохранить" (Button8 at 300, 328, 69 x 25 in the client area),
# then "Сохранить sis" (Button4 at 376, 328, 81 x 25) with a name typed into its save dialog; the
# package tool must be found in the private tools folder. The client area starts below the menu
# bar, whatever the bar's height: the window is 563 pixels plus the bar.
"${user[@]}" xvfb-run -a -s "-screen 0 800x700x24" bash -c '
  "$1" < /dev/null 2> /dev/null & app=$!
  for _ in $(seq 200); do [ -e "$2" ] && break; sleep 0.1; done
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Taliwen")
  height=$(xdotool getwindowgeometry "$wid" | sed -n "s/.*Geometry: [0-9]*x//p")
  top=$((height - 563))
  # A click that comes before the window takes input is lost: press again until the files come.
  for _ in $(seq 10); do
    xdotool mousemove --window "$wid" 334 $((top + 340)) click 1
    for _ in $(seq 20); do [ -e "$3" ] && break 2; sleep 0.1; done
  done
  xdotool mousemove --window "$wid" 416 $((top + 340)) click 1
  sleep 1.5
  xdotool type --delay 5 "$4"
  xdotool key Return
  for _ in $(seq 200); do [ -e "$4.SIS" ] && break; sleep 0.1; done
  kill -TERM "$app"; wait "$app"' _ /usr/bin/taliwen "$work/Temp_MP3_Buttons/NullPicture.bmp" \
  "$docs/Files/siemens_iw.txt" "$home/Skin" || fail "the program under Xvfb did not end cleanly"
[ -s "$home/Skin.SIS" ] || fail "Сохранить sis made no package (is makesis in /usr/libexec/taliwen/ found?)"
[ "$(head -c 8 "$home/Skin.SIS" | od -An -tx1 | tr -d ' \n')" = ec751f10123a0010 ] ||
  fail "Skin.SIS is not a release-6 package"
[ "$(head -c 8 "$docs/Files/siemens_iw.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "no PNG in $docs/Files/"
[ "$(wc -l < "$docs/Files/siemens_iw.txt")" -eq 22 ] || fail "the description is not 22 lines"

# A project as the program writes one, then a file manager's view of it without a desktop session
# (the generic way of xdg-utils): it is our type, not a zip archive, our entry is its program, and
# opening it starts the program with the project in its window.
"${user[@]}" /usr/bin/taliwen new -o "$home/Skin.taliwen" > /dev/null || fail "taliwen new made no project"
desktop_less=(env -i HOME="$home" PATH="$PATH" TALIWEN_TEMP_ROOT="$work/")
type=$("${desktop_less[@]}" xdg-mime query filetype "$home/Skin.taliwen")
[ "$type" = application/x-taliwen-project ] || fail "xdg-mime takes a project for ${type:-nothing}"
opener=$("${desktop_less[@]}" xdg-mime query default application/x-taliwen-project)
[ "$opener" = example.taliwen.Taliwen.desktop ] || fail "xdg-mime opens a project with ${opener:-nothing}"
"${desktop_less[@]}" xvfb-run -a -s "-screen 0 800x700x24" bash -c '
  xdg-open "$1" < /dev/null > /dev/null 2>&1 & opener=$!
  if ! wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Skin\.taliwen — Taliwen\$"); then
    kill "$opener"; exit 1
  fi
  kill -TERM "$(xdotool getwindowpid "$wid")"
  wait "$opener"' _ "$home/Skin.taliwen" || fail "opening the project by its type showed no window with it"

[ "$(cd "$scratch/upper" && find . | sort)" = "$written_by_install" ] ||
  fail "the installed program wrote under /usr: $(cd "$scratch/upper" && find . | sort | comm -13 <(echo "$written_by_install") -)"
echo "installed_check: the package's program starts, saves into ~/Documents/Taliwen/Files/, builds a package with its own makesis and closes; its projects are application/x-taliwen-project and open in it"
