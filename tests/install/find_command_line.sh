#!/bin/sh
# Runs `crelix find` as a crafter's script would: no display, a settings file
# beside the program, a library with a bad line at its end; checks the CSV,
# the messages and the exit statuses.
# Usage: find_command_line.sh <the crelix executable>
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's own folder holds the settings it reads.
cp "$program" "$work/crelix"
printf 'New2\r\nExp\r\n 5 \r\n' > "$work/crelix.cfg"
cp "$work/crelix.cfg" "$work/crelix.cfg.before"
line() { printf '%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,1,0,2\r\n' "$@"; }
{
  line 600 500 300 300 200 200 300 300 400 400 'Kaadu Alpha' 20
  line 400 700 500 250 300 260 200 350 300 500 Bolma 22
  line 300 300 650 400 500 500 250 300 250 300 'Vir "Vur"' 18
  line 350 320 330 600 400 450 600 600 300 310 Dewback 25
  line 200 250 300 350 300 300 400 450 700 650 Nuna 15
  line 500 450 400 380 360 340 320 300 280 260 Gurk 30
  printf 'not,a,template\r\n'
} > "$work/library.txt"

run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/crelix" find "$@"; }
fail() { echo "find_command_line: $*" >&2; exit 1; }

run "$work/library.txt" --maximize health --max-level 1000 --top 3 \
  > "$work/out.csv" 2> "$work/err.txt" || fail "the search ended with status $?"
[ "$(wc -l < "$work/out.csv")" -eq 4 ] || fail "not a header and three results: $(cat "$work/out.csv")"
head -n 1 "$work/out.csv" | grep -q '^rank,value,level,physique_index,physique_name,' ||
  fail "no header"
grep -q 'stopped at line 7: fewer than eleven fields; searching the 6 templates read' "$work/err.txt" ||
  fail "the early stop was not told: $(cat "$work/err.txt")"
# A name with a quote is quoted, its quotes doubled.
grep -q ',"Vir ""Vur""",' "$work/out.csv" || fail "a name not quoted: $(cat "$work/out.csv")"
cmp -s "$work/crelix.cfg" "$work/crelix.cfg.before" || fail "the settings file was written"

# With only New2 enabled, the level text of every result is a New2 level.
tail -n +2 "$work/out.csv" | while IFS= read -r row; do
  case "$row" in *,) fail "a result without its level text: $row" ;; esac
done

run "$work/library.txt" --maximize armor --max-level 1000 --per-level > "$work/levels.csv" 2> /dev/null ||
  fail "the per-level search ended with status $?"
head -n 1 "$work/levels.csv" | grep -q '^level,best_at_level,best_at_or_below,physique_index,' ||
  fail "no per-level header"

# The planned pet: with no points its results are those of the pet as it
# comes, each with the plan "no points"; with the settings' five points the
# best is at least as good.
run "$work/library.txt" --maximize health --max-level 1000 --top 3 > "$work/start.csv" 2> /dev/null ||
  fail "the search ended with status $?"
run "$work/library.txt" --maximize health --max-level 1000 --top 3 --pet planned --points 0 \
  > "$work/none.csv" 2> /dev/null || fail "the planned search ended with status $?"
head -n 1 "$work/none.csv" | grep -q ',plan$' || fail "no plan column: $(head -n 1 "$work/none.csv")"
tail -n +2 "$work/none.csv" | sed 's/,no points$//' > "$work/none-rows.csv"
tail -n +2 "$work/start.csv" | cmp -s - "$work/none-rows.csv" ||
  fail "no points planned differs from the pet as it comes: $(cat "$work/none.csv")"
run "$work/library.txt" --maximize health --max-level 1000 --top 1 --pet planned \
  > "$work/five.csv" 2> /dev/null || fail "the planned search ended with status $?"
best_start=$(sed -n 2p "$work/start.csv" | cut -d, -f2)
best_five=$(sed -n 2p "$work/five.csv" | cut -d, -f2)
[ "$best_five" -gt "$best_start" ] || fail "five points did not raise Health: $best_start, $best_five"

status=0
run "$work/library.txt" --maximize health --max-level 1000 --bogus 2> "$work/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option gave status $status"
[ "$(wc -l < "$work/err.txt")" -eq 1 ] || fail "not one line for an unknown option"

status=0
run "$work/missing.txt" --maximize health --max-level 1000 2> "$work/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "a missing file gave status $status"
grep -q "cannot open $work/missing.txt" "$work/err.txt" || fail "the missing file was not named"

run --help | grep -q '^Usage: crelix find LIBRARY.txt' || fail "no help"
echo "crelix find: CSV, early stop, per level, bad option and missing file as expected"
