#!/bin/sh
# `crelix pets` as a script meets it: the stored pets as CSV from the pets
# file beside the settings, or from one named with --file, and the error
# rules of `crelix find`: one quoted line on standard error and exit status
# 2 for a bad option, a file that cannot be read (a FIFO is not waited on)
# or output that could not be written; a file read only in part prints the
# pets it kept and says where it stopped.
# Usage: pets_command_line.sh <the crelix executable>
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { printf 'pets_command_line: %s\n' "$*" >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

# The program in a folder of its own, where its settings and pets live.
mkdir "$work/bin"
cp "$program" "$work/bin/crelix"
crelix=$work/bin/crelix

crlf() { printf '%s\r\n' "$@"; }
template() { crlf "$1,$1,$1,$1,$1,$1,$1,$1,$1,$1,$2,12,1,0,3"; }
pet() {  # pet <name> <held> <skin>
  crlf "Pet=$1" "Date=2026-12-19 14:40" 'Note=first\nsecond' "Held=$2" \
    "Skin=$3" "Templates=12,5,0,7,3"
  template 500 Thornback
  template 420 Kaadu
  template 610 Bolma
  template 380 Gurrcat
  template 450 Rancor
  crlf End
}
{
  crlf 'Crelix pets file, version 1'
  pet 'Bruiser, "the" big' Physique,Mental 12
  pet "$(printf 'Z\303\274rich')" '' ''
} > "$work/bin/crelix-pets.txt"

# The file beside the program, as the window keeps it.
run "$crelix" pets > "$work/out.csv" 2> "$work/err.txt" || fail "exit $?: $(cat "$work/err.txt")"
[ ! -s "$work/err.txt" ] || fail "said: $(cat "$work/err.txt")"
[ "$(wc -l < "$work/out.csv")" -eq 3 ] || fail "not three lines: $(cat "$work/out.csv")"
head -1 "$work/out.csv" | grep -q '^name,date,physique_index,physique_name,prowess_index,.*,level_text$' ||
  fail "header: $(head -1 "$work/out.csv")"
sed -n 2p "$work/out.csv" |
  grep -q '^"Bruiser, ""the"" big",2026-12-19 14:40,12,Thornback,5,Kaadu,0,Bolma,7,Gurrcat,3,Rancor,[0-9]' ||
  fail "first pet: $(sed -n 2p "$work/out.csv")"
sed -n 3p "$work/out.csv" | grep -q "^$(printf 'Z\303\274rich'),2026-12-19 14:40,12," ||
  fail "second pet: $(sed -n 3p "$work/out.csv")"
# The held categories change the figures: the two pets differ past the names.
[ "$(sed -n 2p "$work/out.csv" | cut -d, -f15-)" != "$(sed -n 3p "$work/out.csv" | cut -d, -f14-)" ] ||
  fail "held categories changed nothing"

# The same file named with --file; nothing is written beside the program.
before=$(ls -a "$work/bin")
run "$crelix" pets --file "$work/bin/crelix-pets.txt" > "$work/named.csv" ||
  fail "--file: exit $?"
cmp -s "$work/out.csv" "$work/named.csv" || fail "--file printed something else"
[ "$(ls -a "$work/bin")" = "$before" ] || fail "files were written: $(ls -a "$work/bin")"

# No pets file yet: the header alone.
mkdir "$work/empty"
cp "$program" "$work/empty/crelix"
run "$work/empty/crelix" pets > "$work/none.csv" || fail "no pets file: exit $?"
[ "$(wc -l < "$work/none.csv")" -eq 1 ] || fail "no pets file: $(cat "$work/none.csv")"

# check <status> <text on standard error> <words...>: exactly one line.
check() {
  want=$1
  said=$2
  shift 2
  status=0
  run "$crelix" pets "$@" > "$work/stdout" 2> "$work/err.txt" || status=$?
  [ "$status" -eq "$want" ] || fail "status $status, not $want, for $*: $(cat "$work/err.txt")"
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || fail "not one line for $*: $(cat "$work/err.txt")"
  grep -qF -- "$said" "$work/err.txt" || fail "no '$said' in: $(cat "$work/err.txt")"
}
check 2 'crelix pets: unknown option "--top" (see crelix pets --help)' --top 3
check 2 'unknown option "a\nb"' "$(printf 'a\nb')"
check 2 'crelix pets: --file needs a value' --file
check 2 "cannot open \"$work/missing.txt\": no such file" --file "$work/missing.txt"
mkfifo "$work/fifo"
check 2 "cannot open \"$work/fifo\": it is not a regular file" --file "$work/fifo"
# Cut inside the second pet: the first is printed, the stop is told.
head -c -30 "$work/bin/crelix-pets.txt" > "$work/cut.txt"
check 0 'stopped at line 24: a template line with fewer than eleven fields; 1 pet read' --file "$work/cut.txt"
[ "$(wc -l < "$work/stdout")" -eq 2 ] || fail "cut file: $(cat "$work/stdout")"
printf 'Crelix pets file, version 3\r\n' > "$work/newer.txt"
check 0 'version 3, newer than this Crelix reads' --file "$work/newer.txt"

# Output that cannot be written.
status=0
run "$crelix" pets > /dev/full 2> "$work/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "/dev/full: status $status"
grep -q '^crelix pets: the pets could not be written to standard output: ' "$work/err.txt" ||
  fail "/dev/full: $(cat "$work/err.txt")"
echo "pets_command_line: all checks passed"
