#!/usr/bin/env bash
# Builds BeamLab and starts the window. Arguments go to the program:
#   ./scripts/run.sh --version   prints the version
#   ./scripts/run.sh --smoke     starts off-screen up to the identification and ends (exit 0)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
program="$root/build/src/app/beamlab"
if [[ ! -x $program ]]; then
  echo "run.sh: the window was not built ($program is missing); see the configure output above" >&2
  exit 1
fi
if [[ $# -eq 0 && -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "run.sh: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
  echo "        Start it from a desktop session, or try './scripts/run.sh --smoke' off-screen." >&2
  exit 1
fi
exec "$program" "$@"
