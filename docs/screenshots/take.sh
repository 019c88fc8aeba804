#!/usr/bin/env bash
# Takes the README's screenshots: builds the program and its screenshot tour, starts a virtual X
# display (Xvfb) and lets the tour photograph the real dialogs and windows into this folder. The
# help pages' screenshots go to docs/help/images, and the help pages are rendered again with them
# (rebuild the program afterwards: the pages are compiled in).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/docs/screenshots"
"$root/scripts/install-deps.sh"
if ! command -v xvfb-run >/dev/null; then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends xvfb xauth
fi
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" --target beamlab-screenshots beamlab-render-help -j 2
xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24 -dpi 96" \
  "$root/build/src/app/beamlab-screenshots" "$out" "$root/docs/help/images"
(cd "$root" && build/tools/render_help/beamlab-render-help .)
