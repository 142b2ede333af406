#!/bin/sh
# Runs one window test under an X server of its own: starts Xvfb on a free
# display (one screen of 1920 x 1080 at 96 dpi, as the offscreen tests have),
# runs the test there on Qt's xcb platform, and stops the server whatever
# becomes of the test. Its exit status is the test's.
#   run_on_xvfb.sh <test program> [arguments...]
set -u

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "run_on_xvfb.sh: no Xvfb (Debian's xvfb; scripts/setup.sh installs it)" >&2
  exit 1
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/crelix-xvfb.XXXXXX") || exit 1
server=""
test_run=""
# shellcheck disable=SC2317  # run by the trap below
stop() {
  [ -n "$test_run" ] && kill "$test_run" 2>/dev/null
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$folder"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb takes the first display no other server holds and writes its number
# to the pipe once it takes clients; a server that fails closes the pipe
# with nothing written.
mkfifo "$folder/display" || exit 1
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 -dpi 96 \
  3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
server=$!
display=""
read -r display <"$folder/display"
case "$display" in
  "" | *[!0-9]*)
    echo "run_on_xvfb.sh: Xvfb did not start:" >&2
    cat "$folder/xvfb.log" >&2
    exit 1
    ;;
esac

# In the background, so that a signal to this script stops the test and the
# server at once.
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@" &
test_run=$!
wait "$test_run"
status=$?
test_run=""
exit "$status"
