#!/bin/sh
# `crelix find` on some templates only: the results of a filtered search are
# those of the unfiltered search of a file holding just the templates that
# pass, with the indices of the whole library; bad filter values end with
# status 2 and one line.
# Usage: find_filter_options.sh <the crelix executable>
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" find "$@"; }
fail() { echo "find_filter_options: $*" >&2; exit 1; }

# Stats, name, level, planet (3 Dathomir, 6 Lok), origin, quality.
line() { printf '%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\r\n' "$@"; }
{
  line 600 500 300 300 200 200 300 300 400 400 'Kaadu Alpha' 20 3 0 4
  line 400 700 500 250 300 260 200 350 300 500 Bolma 22 6 0 4
  line 300 300 650 400 500 500 250 300 250 300 'Vir Vur' 18 3 1 5
  line 350 320 330 600 400 450 600 600 300 310 Dewback 25 3 0 4
  line 200 250 300 350 300 300 400 450 700 650 Nuna 15 6 1 2
  line 500 450 400 380 360 340 320 300 280 260 Gurk 30 3 0 6
  line 710 480 420 390 350 330 310 290 270 250 Ikopi 28 3 0 5
  line 520 460 410 370 340 320 300 280 260 240 Kwi 24 3 1 4
  line 730 440 400 360 330 310 290 270 250 230 "$(printf 'Caf\351 Bol')" 26 3 0 4
} > "$work/library.txt"

# Dathomir, HQ or better ("?" is no better): lines 1, 3, 4, 7, 8 and 9.
shown="1 3 4 7 8 9"
: > "$work/shown.txt"
for i in $shown; do sed -n "${i}p" "$work/library.txt" >> "$work/shown.txt"; done

search() { run "$@" --maximize health --max-level 1000 --top 5 --reuse; }
search "$work/library.txt" --planet Dathomir --quality HQ,VHQ > "$work/filtered.csv" \
  2> "$work/err.txt" || fail "the filtered search ended with status $?"
grep -q 'searching 6 of 9 templates' "$work/err.txt" || fail "no count: $(cat "$work/err.txt")"
search "$work/shown.txt" > "$work/alone.csv" 2> /dev/null ||
  fail "the search of the shown templates ended with status $?"

# The indices of the file of shown templates turned into the library's.
set -- $shown
awk -F, -v OFS=, -v map="$*" 'BEGIN { n = split(map, to, " ") }
  NR > 1 { for (f = 4; f <= 13; f += 2) $f = to[$f] } { print }' \
  "$work/alone.csv" > "$work/mapped.csv"
[ "$(wc -l < "$work/filtered.csv")" -eq 6 ] || fail "not five results: $(cat "$work/filtered.csv")"
cmp -s "$work/filtered.csv" "$work/mapped.csv" ||
  fail "filtered results differ: $(diff "$work/filtered.csv" "$work/mapped.csv")"

# --only, the name and the stats narrow it too: of 5 to 9, Gurk, Ikopi and
# Kwi hold a "k", and Ikopi alone has a Hardiness from 600 to 710.
search "$work/library.txt" --only 5-9 --stat hardiness=600-710 --name K \
  > "$work/only.csv" 2> "$work/err.txt" || fail "the --only search ended with status $?"
grep -q 'searching 1 of 9 templates' "$work/err.txt" || fail "no count: $(cat "$work/err.txt")"
tail -n +2 "$work/only.csv" | cut -d, -f4,6,8,10,12 | tr ',' '\n' | sort -u > "$work/used.txt"
printf '7\n' | cmp -s - "$work/used.txt" || fail "not Ikopi alone: $(cat "$work/used.txt")"

# Bad values: status 2 and one line naming the value.
check() {
  status=0
  search "$work/library.txt" "$@" > /dev/null 2> "$work/err.txt" || status=$?
  [ "$status" -eq 2 ] || fail "status $status for $*"
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || fail "not one line for $*: $(cat "$work/err.txt")"
}
check --planet Hoth
grep -q 'not "Hoth"' "$work/err.txt" || fail "Hoth not named: $(cat "$work/err.txt")"
check --origin either
check --template-level 30-20
check --stat speed=1-2
check --only 0
check --only 3,10
grep -q -- '--only names library index 10, but the library holds 9 templates' "$work/err.txt" ||
  fail "an index past the library not told: $(cat "$work/err.txt")"
echo "crelix find: filtered results as those of the shown templates alone, bad values refused"
