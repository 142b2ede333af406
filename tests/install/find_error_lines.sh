#!/bin/sh
# Every message of `crelix find` is one line, whatever the words it is given:
# line breaks, other control characters, Unicode's own line breaks and bytes
# that are not UTF-8 in an option's value or a file's name are echoed
# quoted. A script reading standard error line by line must never see a
# message cut in two or a terminal control sequence.
# Usage: find_error_lines.sh <the crelix executable>
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { printf 'find_error_lines: %s\n' "$*" >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" find "$@"; }

line() { printf '%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,1,0,2\r\n' "$@"; }
{
  line 600 500 300 300 200 200 300 300 400 400 Ama 20
  line 400 700 500 250 300 260 200 350 300 500 Bix 22
  line 300 300 650 400 500 500 250 300 250 300 Cor 18
  line 350 320 330 600 400 450 600 600 300 310 Dun 25
  line 200 250 300 350 300 300 400 450 700 650 Eve 15
} > "$work/library.txt"
lib=$work/library.txt

# w: a word with the bytes under test, made by printf's escapes; the "x"s
# keep a trailing line break from being cut off by $(...) and a leading "-"
# from being read as printf's option.
word() {
  # shellcheck disable=SC2059 # the escapes are the point
  w=$(printf "x$1x")
  w=${w#x}
  w=${w%x}
}

# check <status> <quoted text that must appear> <words...>: standard error
# is exactly one line ending in LF, with no control character before it,
# valid UTF-8, holding the quoted text.
check() {
  want_status=$1
  quoted=$2
  shift 2
  status=0
  run "$@" > /dev/null 2> "$work/err.txt" || status=$?
  [ "$status" -eq "$want_status" ] || fail "status $status, not $want_status, for: $quoted"
  [ "$(wc -l < "$work/err.txt")" -eq 1 ] || fail "not one line for $quoted: $(cat "$work/err.txt")"
  [ "$(tail -c 1 "$work/err.txt" | od -An -tx1 | tr -d ' ')" = 0a ] ||
    fail "the line does not end in LF for $quoted"
  if head -c -1 "$work/err.txt" | LC_ALL=C grep -q '[[:cntrl:]]'; then
    fail "a control character in the message for $quoted: $(od -c "$work/err.txt")"
  fi
  # C1 controls and U+2028, U+2029, as UTF-8, end lines for some readers too.
  if LC_ALL=C grep -q "$(printf '\302[\200-\237]\\|\342\200[\250\251]')" "$work/err.txt"; then
    fail "a Unicode line break in the message for $quoted"
  fi
  iconv -f UTF-8 -t UTF-8 "$work/err.txt" > /dev/null 2>&1 ||
    fail "the message for $quoted is not UTF-8: $(od -c "$work/err.txt")"
  grep -qF -- "$quoted" "$work/err.txt" || fail "no $quoted in: $(cat "$work/err.txt")"
}

word 'he\nalth=1'
check 2 '--weights: unknown name "he\nalth"' "$lib" --max-level 9 --weights "$w"
word 'health=1\r'
check 2 '--weights: bad weight "1\r"' "$lib" --max-level 9 --weights "$w"
word 'health=1\r\n'
check 2 '--weights: bad weight "1\r\n"' "$lib" --max-level 9 --weights "$w"
word 'hea\tlth'
check 2 'no figure is called "hea\tlth"' "$lib" --max-level 9 --maximize "$w"
word '\033[2J\033]0;title\007'
check 2 'no figure is called "\x1b[2J\x1b]0;title\x07"' "$lib" --max-level 9 \
  --maximize "$w"
word 'a\177'
check 2 'no figure is called "a\x7f"' "$lib" --max-level 9 --maximize "$w"
word '\302\205\342\200\250\342\200\251'
check 2 'no figure is called "\u0085\u2028\u2029"' "$lib" --max-level 9 \
  --maximize "$w"
word '\377\351t\303\251'
check 2 'no figure is called "\xff\xe9t'"$(printf '\303\251')"'"' "$lib" --max-level 9 \
  --maximize "$w"
word 'sant\303'
check 2 'no figure is called "sant\xc3"' "$lib" --max-level 9 --maximize "$w"
word 'Vitalit\303\251'
check 2 'no figure is called "Vitalit'"$(printf '\303\251')"'"' "$lib" --max-level 9 \
  --maximize "$w"
word '9\n0'
check 2 '--max-level takes a whole number from -1000000 to 1000000, not "9\n0"' "$lib" \
  --maximize health --max-level "$w"
word '1\v'
check 2 '--top takes a whole number from 1 to 1000, not "1\x0b"' "$lib" --maximize health \
  --max-level 9 --top "$w"
word 'Old\r\n'
check 2 '--equation takes Old, New1 or New2, not "Old\r\n"' "$lib" --maximize health \
  --max-level 9 --equation "$w"
word 'start\n'
check 2 '--pet takes start, experimented or planned, not "start\n"' "$lib" --maximize health \
  --max-level 9 --pet "$w"
word '--bo\ngus'
check 2 'unknown option --bo\ngus' "$lib" --maximize health --max-level 9 "$w"
word 'b\n.txt'
check 2 'one library file only: "b\n.txt" is a second one' "$lib" "$w" \
  --maximize health --max-level 9
word "$work/mis\\nsing-\\351.txt"
check 2 "cannot open $work/mis\\nsing-\\xe9.txt: " "$w" \
  --maximize health --max-level 9

# A file whose name holds a line break, read only in part: told in one line,
# and the search runs on what was read.
word "$work/part\\nly.txt"
cp "$lib" "$w"
printf 'not,a,template\r\n' >> "$w"
check 0 "$work/part\\nly.txt: stopped at line 6: fewer than eleven fields; searching the 5 templates read" \
  "$w" --maximize health --max-level 1000
echo "crelix find: every message one line, its words quoted"
