#!/bin/sh
# Installs the Debian packages that building, running and testing Crelix need,
# and any further packages named on the command line (the fuzzers want clang).
# Does nothing when all of them are present; otherwise refreshes the package
# lists once and installs the missing ones.
set -eu

# The keyboard tests run a second time under Xvfb on Qt's xcb platform, whose
# plugin and the libraries it loads come with qt6-base-dev (libqt6gui6);
# Xvfb brings the keyboard maps its keys are read with (xkb-data).
PACKAGES="g++ cmake ninja-build make pkg-config dpkg-dev qt6-base-dev fonts-dejavu-core libgl-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb desktop-file-utils"

missing=""
for pkg in $PACKAGES "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing
