#!/usr/bin/env bash
# Runs a command on an X display of its own: a fresh Xvfb, stopped when the
# command ends. Window tests run this way side by side: no other test's
# window covers the pixels one reads back or takes its keyboard focus, and
# one program's toolkit threads never meet another's on a shared server.
# Usage: scripts/own-display.sh command [argument...]
set -uo pipefail

if ! command -v Xvfb >/dev/null; then
  echo "own-display.sh: Xvfb is not installed (scripts/deps.sh installs it)" >&2
  exit 2
fi

number_file=$(mktemp)
# The server picks a free display number itself and writes it once it
# accepts clients, so parallel runs never race for one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
stop_server() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$number_file"
}
trap stop_server EXIT

for _ in $(seq 200); do
  [[ $(wc -l <"$number_file") -ge 1 ]] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display=$(head -n 1 "$number_file")
if [[ -z $display ]]; then
  echo "own-display.sh: Xvfb did not start" >&2
  exit 2
fi

# A program drawn here loads the software renderer at run time, and the leak
# checker scans each thread's dynamic TLS as it saw it handed out: a record
# the renderer's shader cache thread leaves behind points it at unmapped
# memory, and it crashed at exit ("Tracer caught signal 11") after every case
# had passed. Dynamic TLS is left untracked: only libraries opened at run
# time have it; ours are linked at start, and their TLS is still scanned.
export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
DISPLAY=":$display" "$@"
