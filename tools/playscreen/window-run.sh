#!/usr/bin/env bash
# A pack level played in a real SDL window through the window's own renderer, checked against the
# headless runner: on $DISPLAY when one is set, else under a virtual X server. Without either it
# is skipped (exit 77) with the reason.
#
#   window-run.sh PLAYSCREEN OUT_DIR
set -euo pipefail
tool=$1
out=$2
mkdir -p "$out"
args=(--level 3 --seed 3 --window --check --out "$out")
export SDL_VIDEODRIVER=x11
# Under the sanitizers: the X client libraries and the GL driver keep allocations for the life of
# the process, some in driver modules unloaded before the leak check. The same play is checked for
# leaks without a window by the screen play test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if [ -n "${DISPLAY:-}" ]; then
  exec "$tool" "${args[@]}"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$tool" "${args[@]}"
fi
echo "skipped: no display server (DISPLAY is not set and xvfb-run is not installed)"
exit 77
