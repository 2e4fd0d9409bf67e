#!/usr/bin/env bash
# What scripts/install-deps.sh asks apt for, with every package taken as missing: dpkg-query,
# apt-get and sudo are stand-ins on PATH that record their arguments.
set -euo pipefail
script="$(cd "$(dirname "$0")" && pwd)/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin" "$work/nosudo"
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\necho "$*" >> "%s/apt"\n' "$work" > "$work/bin/apt-get"
printf '#!/bin/sh\necho sudo >> "%s/apt"\nexec "$@"\n' "$work" > "$work/bin/sudo"
chmod 755 "$work/bin/"*
cp "$work/bin/dpkg-query" "$work/nosudo/"
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }
base=/usr/bin:/bin

# As the user runs it: sudo when not root, nothing through sudo as root.
: > "$work/apt"
PATH="$work/bin:$base" bash "$script" --run > /dev/null
install=$(grep '^install' "$work/apt")
check "run installs the build's and the program's packages" '[[ $install == *qt6-base-dev* && $install == *qt6-l10n-tools* && $install == *fonts-wine* && $install == *xdg-utils* ]]'
for tool in lintian libgtest-dev libbenchmark-dev xvfb xdotool appstream; do
  check "run leaves out $tool" '[[ $install != *" $tool"* ]]'
done
: > "$work/apt"
PATH="$work/bin:$base" bash "$script" > /dev/null
install=$(grep '^install' "$work/apt")
check "the full set has the test tools too" '[[ $install == *lintian* && $install == *libgtest-dev* && $install == *qt6-base-dev* ]]'
: > "$work/apt"
PATH="$work/bin:$base" bash "$script" --web > /dev/null
install=$(grep '^install' "$work/apt")
check "web installs the compiler, the source tools and the browser" '[[ $install == *emscripten* && $install == *dpkg-dev* && $install == *chromium* && $install == *fonts-wine* ]]'
check "web leaves out Qt" '[[ $install != *qt6-base-dev* ]]'

# A normal user without sudo is told, in one line, what to run as root; nothing is run.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
: > "$work/apt"
set +e
out=$(PATH="$work/nosudo:$base" "${as_user[@]}" bash "$script" --run 2>&1)
status=$?
set -e
check "without sudo the script fails" '[ $status -ne 0 ]'
check "one line" '[ "$(printf "%s\n" "$out" | wc -l)" -eq 1 ]'
check "the line names the command for root" '[[ $out == *"apt-get install "*qt6-base-dev* ]]'
check "nothing was run" '[ ! -s "$work/apt" ]'
[ $fail -eq 0 ] && echo "install-deps: all checks passed"
exit $fail
