#!/usr/bin/env bash
# Builds BeamLab and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
if [[ -x "$root/build/src/app/beamlab" ]]; then
  exec "$root/build/src/app/beamlab" "$@"
fi
exec "$root/build/src/cli/beamlab-eval" --help
