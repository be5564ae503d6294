#!/usr/bin/env bash
# Installs what is missing, builds the test tree (sanitizers on) and runs every
# test: the headless ones first, then those labelled "gui", each on an Xvfb
# display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each phase's wall-clock time, printed as it ends: where a slow run spent it.
phase_start=$SECONDS
phase_done() {
  echo "== $1: $((SECONDS - phase_start)) s" >&2
  phase_start=$SECONDS
}

scripts/deps.sh
phase_done "packages"

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vantrel-ccache}
jobs=$(nproc)
# A CI run (CI=true) that starts from an empty compiler cache has nothing to
# gain from it, and filling it costs about 15% more compile time: ccache runs
# the preprocessor and hashes the precompiled headers for every file. Such a
# run compiles directly; any other goes through the cache.
compiler_cache=ON
if [ "${CI:-}" = true ] && [ -z "$(find "$CCACHE_DIR" -type f -print -quit 2>/dev/null)" ]; then
  compiler_cache=OFF
fi

# The test tree is compiled by clang: with the sanitizers on it takes about 40%
# less processor time than GCC does (the run command's release tree keeps
# GCC, so the code is held to both compilers), and its undefined-behaviour
# checks include float-to-integer overflow. Line tables only (-g1): the
# sanitizers' reports still name file and line, inlined frames included, and
# the build takes about 18% less processor time than with full debug
# information (-g), which only a debugger needs. The fuzz targets are built in
# a tree of their own (cmake/Vantrel.cmake).
cmake -S . -B build/test -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DVANTREL_SANITIZE=ON -DVANTREL_FUZZ=OFF \
  -DVANTREL_TESTS=ON -DVANTREL_SHARED_LIBS=ON -DVANTREL_COMPILER_CACHE=$compiler_cache >/dev/null
# Benchmarks are measured in a tree without sanitizers (README.md); here they
# are built and linked, never run, so that one that no longer compiles or
# links fails the run. One build of both: the benchmarks fill the cores the
# last long test files leave idle.
cmake --build build/test -j "$jobs" --target all benchmarks
phase_done "build"

cd build/test
# One entry more than cores: some headless tests wait on sockets and their
# peers' threads, and on two cores the phase left a tenth of the processor
# idle.
timeout 1800 ctest --output-on-failure -j "$((jobs + 1))" --timeout 300 -LE gui
phase_done "headless tests"
if ctest -N -L gui | grep -q "Total Tests: [1-9]"; then
  # Every window-test entry runs on an X display of its own
  # (scripts/own-display.sh), so they run side by side like the rest. The
  # software renderer draws on the calling thread and keeps its compiled
  # shaders in the build tree: every program after the first draws the same
  # ones, and compiling them anew took a tenth of the window tests' processor
  # time. The window tests act as a person would and wait for the program
  # with deadlines, which a heavily loaded machine can miss: a failed entry
  # runs up to twice more, and a real fault fails every time. The network
  # games run two programs each for several minutes: the window tests get 40
  # minutes in all.
  # One window entry more than cores: the battle's two peers and the cases
  # waiting on speech draw a few frames a second, and leave their core idle
  # meanwhile. A window-test program with the game loaded holds about 1 GB:
  # at most eight at a time, whatever the number of cores.
  gui_jobs=$((jobs < 8 ? jobs + 1 : 8))
  # Each window entry takes one of $gui_jobs "cores"; those labelled "beside"
  # (a network game: minutes of game time on the clock, drawing flat out at a
  # lower priority) take none and run beside them, so that their minutes do
  # not hold a core of their own on a machine with few cores. An entry's ten
  # cases can take five minutes on a loaded 2-core machine: only one that
  # hangs runs into the ten an entry is given.
  beside=$(ctest -N -L beside | sed -n 's/^Total Tests: //p')
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}]}]}\n' \
    "$gui_jobs" >window-cores.json
  LP_NUM_THREADS=0 MESA_SHADER_CACHE_DIR="$PWD/mesa-shader-cache" timeout 2400 \
    ctest --output-on-failure -j "$((gui_jobs + beside))" --resource-spec-file window-cores.json \
    --timeout 600 --repeat until-pass:3 -L gui
  phase_done "window tests"
fi

