#!/bin/sh
# Starts Crelix's windows under Xvfb on a small sample library and saves a
# picture of each into docs/screenshots.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh xvfb xauth
cmake -S . -B build-tools -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCRELIX_BUILD_TESTS=OFF -DCRELIX_BUILD_TOOLS=ON
cmake --build build-tools -j "${JOBS:-$(nproc)}" --target screenshots
xvfb-run -a -s "-screen 0 1280x1024x24" ./build-tools/tools/screenshots docs/screenshots
echo "saved in docs/screenshots"
