#!/bin/sh
# `crelix find` whose results cannot be written: standard output on /dev/full,
# and on a small tmpfs that fills up part way through the results or is full
# before they begin. Each must end with one line on standard error and exit
# status 2, never a silent 0.
# Usage: find_output_faults.sh <the crelix executable>
#   (and, run by itself in a mount namespace of its own:
#    find_output_faults.sh <the crelix executable> --on-small-disk <folder>)
set -eu
program=$1

fail() { echo "find_output_faults: $*" >&2; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" find "$@"; }

# Ten templates: enough combinations for a thousand results of some 180 KB,
# far more than the disk below holds.
library() {
  i=0
  while [ "$i" -lt 10 ]; do
    printf '%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,T%s,%s,1,0,2\r\n' \
      $((300 + 37 * i)) $((500 - 23 * i)) $((250 + 41 * i)) $((400 - 17 * i)) \
      $((300 + 29 * i)) $((350 - 11 * i)) $((200 + 53 * i)) $((450 - 31 * i)) \
      $((380 + 13 * i)) $((260 + 19 * i)) "$i" $((15 + i))
    i=$((i + 1))
  done
}

# expect_refusal <what> <standard error's file> <status>
expect_refusal() {
  [ "$3" -eq 2 ] || fail "$1: exit status $3, not 2"
  [ "$(wc -l < "$2")" -eq 1 ] || fail "$1: not one line on standard error: $(cat "$2")"
  grep -q '^crelix find: the results could not be written to standard output: No space left on device$' "$2" ||
    fail "$1: $(cat "$2")"
}

if [ "${2:-}" = --on-small-disk ]; then
  disk=$3
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  library > "$work/library.txt"
  mount -t tmpfs -o size=64k,mode=0755 tmpfs "$disk" || exit 77

  # Room for a part of the results only.
  status=0
  run "$work/library.txt" --maximize health --max-level 1000 --top 1000 \
    > "$disk/out.csv" 2> "$work/err.txt" || status=$?
  expect_refusal "a disk that fills up during the results" "$work/err.txt" "$status"
  [ -s "$disk/out.csv" ] || fail "nothing of the results reached the disk before it was full"

  # Full before the first byte: a few results, which wait in the buffer of
  # standard output until it is flushed.
  rm "$disk/out.csv"
  dd if=/dev/zero of="$disk/filler" bs=4096 2> /dev/null || true
  [ "$(df -B1 --output=avail "$disk" | tail -n 1 | tr -d ' ')" -eq 0 ] || fail "the disk is not full"
  status=0
  run "$work/library.txt" --maximize health --max-level 1000 --top 2 \
    > "$disk/out.csv" 2> "$work/err.txt" || status=$?
  expect_refusal "a full disk" "$work/err.txt" "$status"
  umount "$disk"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
library > "$work/library.txt"

# /dev/full: results larger than the buffer of standard output, results that
# fit in it, the per-level table and the help.
for options in "--top 1000" "--top 1" "--per-level" "--help"; do
  status=0
  # shellcheck disable=SC2086 # the options are words of their own
  run "$work/library.txt" --maximize health --max-level 1000 $options \
    > /dev/full 2> "$work/err.txt" || status=$?
  expect_refusal "/dev/full with $options" "$work/err.txt" "$status"
done

# The small disk is mounted in a mount namespace of this test's own, which
# vanishes with it; as root that needs no more, a user needs a user
# namespace too. Where neither is allowed the test is skipped, but never
# under CI, which runs as root.
mkdir "$work/disk"
if [ "$(id -u)" -eq 0 ]; then
  own_mounts="unshare --mount --propagation private"
else
  own_mounts="unshare --user --map-root-user --mount --propagation private"
fi
status=0
$own_mounts "$0" "$program" --on-small-disk "$work/disk" || status=$?
if [ "$status" -eq 77 ] || { [ "$status" -ne 0 ] && ! $own_mounts true 2> /dev/null; }; then
  if [ "${CI:-}" = true ]; then
    fail "cannot mount a small tmpfs under CI"
  fi
  echo "find_output_faults: skipped the full disk: cannot mount a tmpfs here"
  exit 77
fi
[ "$status" -eq 0 ] || exit "$status"
echo "crelix find: output that could not be written told, on /dev/full and a full tmpfs"
