#!/bin/sh
# Installs the built program into a scratch root, checks that a desktop finds
# it there, and starts the installed program offscreen.
# Usage: install_and_start.sh <build folder>
set -eu
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

cmake --install "$build" --prefix "$root/usr" > /dev/null

for file in \
    usr/bin/crelix \
    usr/share/applications/crelix.desktop \
    usr/share/metainfo/org.crelix.Crelix.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/crelix.svg \
    usr/share/icons/hicolor/48x48/apps/crelix.png \
    usr/share/icons/hicolor/256x256/apps/crelix.png; do
  if [ ! -s "$root/$file" ]; then
    echo "missing after install: $file" >&2
    exit 1
  fi
done
grep -qx 'Exec=crelix' "$root/usr/share/applications/crelix.desktop"
grep -qx 'Icon=crelix' "$root/usr/share/applications/crelix.desktop"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$root/usr/share/applications/crelix.desktop"
fi

# The installed program must start and keep running until it is stopped.
status=0
HOME="$root" QT_QPA_PLATFORM=offscreen timeout 4 "$root/usr/bin/crelix" || status=$?
if [ "$status" -ne 124 ]; then
  echo "the installed program ended by itself with status $status" >&2
  exit 1
fi
echo "installed and started"
