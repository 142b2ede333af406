#!/bin/sh
# Installs the built program into a scratch root, checks that a desktop finds
# it there, and starts the installed program offscreen; then does the same
# with the Debian package built from the same tree.
# Usage: install_and_start.sh <build folder> <version>
set -eu
build=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

cmake --install "$build" --prefix "$root/usr" > /dev/null
(cd "$build" && cpack -G DEB -B "$root/package" > /dev/null)
deb="$root/package/crelix_${version}_amd64.deb"
if [ ! -s "$deb" ]; then
  echo "the package was not built as $deb" >&2
  exit 1
fi
dpkg-deb -f "$deb" Package Version Depends | grep -q 'libqt6widgets6'
mkdir "$root/from-package"
dpkg-deb -x "$deb" "$root/from-package"

check_installed() {
  prefix=$1
  for file in \
      usr/bin/crelix \
      usr/share/applications/crelix.desktop \
      usr/share/metainfo/org.crelix.Crelix.metainfo.xml \
      usr/share/icons/hicolor/scalable/apps/crelix.svg \
      usr/share/icons/hicolor/48x48/apps/crelix.png \
      usr/share/icons/hicolor/256x256/apps/crelix.png \
      usr/share/crelix/samples/sample-library.txt \
      usr/share/doc/crelix/guide.md; do
    if [ ! -s "$prefix/$file" ]; then
      echo "missing after install: $prefix/$file" >&2
      exit 1
    fi
  done
  grep -qx 'Exec=crelix' "$prefix/usr/share/applications/crelix.desktop"
  grep -qx 'Icon=crelix' "$prefix/usr/share/applications/crelix.desktop"
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/usr/share/applications/crelix.desktop"
  fi

  # The search from the command line needs no display.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$root" \
    "$prefix/usr/bin/crelix" find --help | grep -q '^Usage: crelix find LIBRARY.txt'
  # The installed program reads the installed sample whole.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$root" \
    "$prefix/usr/bin/crelix" find "$prefix/usr/share/crelix/samples/sample-library.txt" \
    --maximize health --max-level 1000 --top 1 > "$root/sample.csv" 2> "$root/sample.err"
  grep -q '^1,' "$root/sample.csv" || { echo "no result from the sample" >&2; exit 1; }
  if [ -s "$root/sample.err" ]; then
    echo "the sample did not load whole: $(cat "$root/sample.err")" >&2
    exit 1
  fi

  # The installed program must start and keep running until it is stopped.
  status=0
  HOME="$root" QT_QPA_PLATFORM=offscreen timeout 4 "$prefix/usr/bin/crelix" ||
    status=$?
  if [ "$status" -ne 124 ]; then
    echo "$prefix/usr/bin/crelix ended by itself with status $status" >&2
    exit 1
  fi
}

check_installed "$root"
check_installed "$root/from-package"
echo "installed and started, from the build and from the package"
