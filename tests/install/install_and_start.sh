#!/bin/sh
# Installs the built program into a scratch root, checks that a desktop finds
# it there, offers it for plain-text files and starts it with a file as the
# desktop entry says, and starts the installed program offscreen; then does
# the same with the Debian package built from the same tree.
# Usage: install_and_start.sh <build folder> <version>
set -eu
build=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# The window tests' plugin that prints what the status bar shows once the
# window is up, then closes it.
probe_plugins="$build/tests/ui/probe_plugins"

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
  entry="$prefix/usr/share/applications/crelix.desktop"
  grep -qx 'Exec=crelix %f' "$entry"
  grep -qx 'Icon=crelix' "$entry"
  # Offered under "Open With" for plain text, never made its default: the
  # package names no default application for any type.
  grep -qx 'MimeType=text/plain;' "$entry"
  if [ -n "$(find "$prefix" -name '*mimeapps.list')" ]; then
    echo "the install sets default applications" >&2
    exit 1
  fi
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$entry"
  fi
  if command -v update-desktop-database > /dev/null; then
    update-desktop-database "$prefix/usr/share/applications"
    grep -q '^text/plain=.*crelix.desktop' \
      "$prefix/usr/share/applications/mimeinfo.cache"
    rm "$prefix/usr/share/applications/mimeinfo.cache"
  fi

  # Started as the desktop starts it for a file: the Exec line with %f
  # given the file's path. The library loads in place of the settings' one.
  if [ -d "$probe_plugins" ]; then
    library="$prefix/usr/share/crelix/samples/sample-library.txt"
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    program="$prefix/usr/bin/${exec_line%% *}"
    args=$(echo "${exec_line#* }" | sed "s|%f|$library|")
    shown=$(HOME="$root" QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$probe_plugins" \
      QT_QPA_GENERIC_PLUGINS=crelixstatusprobe timeout 60 "$program" $args)
    case "$shown" in
      "status: Loaded "*" templates from $library") ;;
      *)
        echo "started for $library, the window said: $shown" >&2
        exit 1
        ;;
    esac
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
