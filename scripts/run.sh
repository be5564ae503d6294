#!/usr/bin/env bash
# Installs what is missing, builds the release tree and starts the program on
# the bundled data tree (under Xvfb when there is no display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/deps.sh

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vantrel-ccache}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target vantrel

cd "$root/data"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/release/Source/vantrel" "$@"
fi
exec "$root/build/release/Source/vantrel" "$@"
