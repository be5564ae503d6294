#!/usr/bin/env bash
# Installs what is missing, builds the release tree and starts the program on
# the bundled data tree (under Xvfb when there is no display).
#
# --peer NAME runs a second copy beside the first on this machine (for a
# network game over loopback): its runtime, settings, saves and logs live
# under build/peers/NAME, so that the two copies share nothing but the data.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if [ "${1:-}" = "--peer" ]; then
  if [ -z "${2:-}" ] || [ "${2#*/}" != "$2" ]; then
    echo "usage: scripts/run.sh --peer NAME (a name without slashes)" >&2
    exit 2
  fi
  peer="$root/build/peers/$2"
  shift 2
  mkdir -p "$peer/runtime" "$peer/config" "$peer/save" "$peer/log"
  chmod 700 "$peer/runtime"
  export XDG_RUNTIME_DIR="$peer/runtime" XDG_CONFIG_HOME="$peer/config"
  export VANTREL_SAVE_DIR="$peer/save" VANTREL_LOG_DIR="$peer/log"
fi

scripts/deps.sh

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vantrel-ccache}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target vantrel

cd "$root/data"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/release/Source/vantrel" "$@"
fi
exec "$root/build/release/Source/vantrel" "$@"
