#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the AddressSanitizer +
# UndefinedBehaviorSanitizer build. --quick skips the sanitizer build; --sanitize runs only it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

plain=1
sanitize=1
case "${1:-}" in
  --quick) sanitize=0 ;;
  --sanitize) plain=0 ;;
  "") ;;
  *) echo "usage: $0 [--quick|--sanitize]" >&2; exit 2 ;;
esac

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)

if ((plain)); then
  "$root/scripts/build.sh" "$root/build"
  ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
fi
if ((sanitize)); then
  "$root/scripts/build.sh" "$root/build-asan" -DBEAMLAB_SANITIZE=ON -DBEAMLAB_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
fi
