#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages as a reader meets them: every page of the build renders with man-db without a
# warning and gives whatis its line; each translation says, in its own language, the same commands,
# options, values, files and variables as the English page, all of them the ones the program
# itself knows; and man -L finds each language's page after an install.
#   man_pages_test.sh BUILD_DIR TALIWEN CMAKE
set -euo pipefail
build=$1 program=$2 cmake=$3
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 MANWIDTH=80
unset LANGUAGE MANOPT MANPAGER PAGER
# The program's help in the language of no earlier run.
export XDG_CONFIG_HOME=$work/config
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }

# The names a page gives: the words it sets in bold (commands, options, their values, variables,
# programs), the file names it sets in italics (placeholders <...> aside), every option it spells,
# the commands of its synopsis and the first name of each entry. Section names and words in
# another script are the page's own.
read -r -d '' names_pl <<'PERL' || true
use strict; use warnings;
my (%names, %headings, @lines, $entry);
while (my $line = <STDIN>) { chomp $line; push @lines, $line; }
sub unescape { my $s = shift; $s =~ s/\\-/-/g; $s =~ s/\\&//g; $s =~ s/\\e/\\/g; $s =~ s/\\\(em/-/g; return $s; }
for (@lines) { $headings{unescape($1)} = 1 if /^\.SH\s+"?([^"]*)"?/; }
sub add {
  my ($font, $text) = @_;
  for my $word (split /\s+/, unescape($text)) {
    $word =~ s/<[^>]*>/<>/g;
    $word =~ s/^[\[\](),;:|]+//; $word =~ s/[\[\](),;:|]+$//; $word =~ s/\.$// unless $word =~ /\.\.$/;
    next if $word eq '' || $word =~ /[^\x00-\x7f]/ || $word !~ /[A-Za-z-]/ || $headings{$word};
    my $kind = $font eq 'B' ? 'bold' : $font eq 'I' && $word =~ m{[./_~\$]} ? 'file' : next;
    $names{"$kind $word"} = 1;
    $names{"entry $word"} = 1 if $entry;
    $entry = 0;
  }
}
sub segments {
  my ($font, $s) = @_;
  my $base = $font;
  for my $part (split /(\\f[BIRP])/, $s) {
    if ($part =~ /^\\f([BIRP])$/) { $font = $1 eq 'P' ? $base : $1; next; }
    add($font, $part);
  }
}
my %fonts = (B => 'BB', I => 'II', BR => 'BR', RB => 'RB', IR => 'IR', RI => 'RI', BI => 'BI', IB => 'IB');
my $tag = 0;
for (@lines) {
  ($entry, $tag) = ($tag, /^\.TP/ ? 1 : 0);
  next if /^\.(\\"|TH|SH|SS)/;
  my $line = $_;
  while ($line =~ /(?<![\w\\-])\\-(\\-[a-z]+(?:\\-[a-z]+)*|[a-z](?![a-z]))/g) { $names{"option " . unescape("\\-$1")} = 1; }
  $names{"command " . unescape($1)} = 1 if /^\.B taliwen ([a-z][a-z\\-]*)/;
  if (/^\.([A-Z]+)\s*(.*)$/) {
    next unless $fonts{$1};
    my @alternate = split //, $fonts{$1};
    my ($rest, $i, @args) = ($2, 0);
    while ($rest =~ /\G\s*(?:"((?:[^"]|"")*)"|(\S+))/gc) { push @args, defined $1 ? $1 : $2; }
    segments($alternate[$i++ % 2], $_) for @args;
  } elsif (!/^\./) {
    segments('R', $line);
  }
}
print "$_\n" for sort keys %names;
PERL
names() { perl -e "$names_pl" < "$1"; }
# How many sections, paragraphs and entries a page has.
shape() { grep -oE '^\.(SH|PP|TP)' "$1" | sort | uniq -c; }

pages=()
while IFS= read -r page; do pages+=("$page"); done < <(cd "$build/man" && find . -name '*.1' | sed 's|^\./||' | sort)
check "the build has the English and the Russian page" '[[ " ${pages[*]} " == *" taliwen.1 "* && " ${pages[*]} " == *" ru/taliwen.1 "* ]]'
for page in "${pages[@]}"; do
  file=$build/man/$page
  set +e
  man --warnings -l "$file" > "$work/out" 2> "$work/err"
  status=$?
  set -e
  check "$page renders" '[ $status -eq 0 ] && [ -s "$work/out" ]'
  check "$page renders without a warning: $(head -3 "$work/err")" '[ ! -s "$work/err" ]'
  check "$page has every @VARIABLE@ replaced" '! grep -qE "@[A-Z_]+@" "$file"'
  # lintian's bad-whatis-entry: the NAME section gives "name - summary".
  check "$page gives whatis its line" 'lexgrog "$file" 2>&1 | grep -qE ": \"[a-z]+ - .+\"$"'
done

en=$build/man/taliwen.1
for file in "$build"/man/*/taliwen.1; do
  [ -e "$file" ] || continue
  language=$(basename "$(dirname "$file")")
  man --warnings -l "$file" > "$work/$language.txt" 2> /dev/null || true
  check "$language: the coding line man-db reads comes first" '[ "$(head -1 "$file")" = ".\\\" -*- coding: UTF-8 -*-" ]'
  check "$language: every section heading is translated" '! sed -n "s/^\.SH //p" "$file" | grep -q "[A-Za-z]"'
  check "$language: the name line is translated" 'sed -n "/^\.SH/{n;p;q}" "$file" | grep -qP "\\p{Cyrillic}"'
  check "$language: no English sentence is left" '! grep -qwiE "the|and|of|with|is|when|which" "$work/$language.txt"'
  check "$language: as many sections, paragraphs and entries as the English page" 'diff <(shape "$en") <(shape "$file") > /dev/null'
  names "$en" > "$work/en.names"
  names "$file" > "$work/$language.names"
  check "$language: the same names as the English page (< English only, > $language only):
$(diff "$work/en.names" "$work/$language.names" | grep '^[<>]')" 'cmp -s "$work/en.names" "$work/$language.names"'
  check "$language: the same @VARIABLES@ as the English page" \
    'diff <(grep -oE "@[A-Z_]+@" "$source/docs/man/taliwen.1.in" | sort -u) <(grep -oE "@[A-Z_]+@" "$source/docs/man/$language/taliwen.1.in" | sort -u) > /dev/null'
done

# The commands and options the program knows, from its own help: each page gives exactly these.
commands=$("$program" --help | grep -oP '^  taliwen \K[a-z][a-z-]*' | sort -u)
{ "$program" --help; for c in $commands; do "$program" help "$c"; done; } |
  grep -oP '(?<![\w-])--?[a-z][a-z-]*' | sort -u > "$work/program.options"
check "the program lists its commands" '[ -n "$commands" ] && [ -s "$work/program.options" ]'
for file in "$en" "$build"/man/*/taliwen.1; do
  [ -e "$file" ] || continue
  names "$file" > "$work/names"
  check "${file#"$build"/man/}: the commands of taliwen --help" \
    'diff <(echo "$commands") <(grep "^command " "$work/names" | cut -d" " -f2) > /dev/null'
  check "${file#"$build"/man/}: the options of taliwen's help (< program only, > page only):
$(diff "$work/program.options" <(grep "^option " "$work/names" | cut -d" " -f2) | grep '^[<>]')" \
    'diff "$work/program.options" <(grep "^option " "$work/names" | cut -d" " -f2) > /dev/null'
done

# Installed, each language's page is where man -L looks, compressed without a name or a time in
# its header (as lintian wants), and is the page of the build.
"$cmake" --install "$build" --prefix "$work/prefix" > /dev/null
export MANPATH=$work/prefix/share/man
check "man -L ru finds the Russian page" '[ "$(man -L ru -w taliwen)" = "$MANPATH/ru/man1/taliwen.1.gz" ]'
check "man -L en finds the English page" '[ "$(man -L en -w taliwen)" = "$MANPATH/man1/taliwen.1.gz" ]'
check "man -L ru shows it in Russian" 'man -L ru taliwen 2> /dev/null | grep -q "^ИМЯ"'
for page in "${pages[@]}"; do
  folder=$(dirname "$page")/
  installed=$MANPATH/${folder#./}man1/$(basename "$page").gz
  check "$page is installed as $installed" '[ -f "$installed" ] && cmp -s <(gzip -dc "$installed") "$build/man/$page"'
  check "$page is compressed with no name or time" \
    '[ "$(od -An -tx1 -j3 -N5 "$installed" 2> /dev/null | tr -d " ")" = "0000000000" ]'
done
[ $fail -eq 0 ] && echo "man pages: all checks passed"
exit $fail
