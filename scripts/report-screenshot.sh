#!/bin/sh
# Photographs a scoring report (report.html of `beamlab-eval score`) with Debian's headless
# chromium, offline: the report is self-contained, so nothing may be fetched while it renders.
#   scripts/report-screenshot.sh REPORT.html OUT.png [WIDTH HEIGHT]
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 REPORT.html OUT.png [WIDTH HEIGHT]" >&2
    exit 2
fi
report=$(realpath "$1")
out=$(realpath -m "$2")
width=${3:-1400}
height=${4:-900}
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    echo "$0: chromium is not installed (apt-get install chromium)" >&2
    exit 2
fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
"$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --hide-scrollbars \
    --screenshot="$out" --window-size="$width,$height" "file://$report" >/dev/null 2>&1
test -s "$out" || { echo "$0: chromium wrote no screenshot" >&2; exit 1; }
echo "$out"
