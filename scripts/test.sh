#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (once more under the Hungarian locale,
# whose decimal separator is a comma), then the AddressSanitizer + UndefinedBehaviorSanitizer
# build, then a short libFuzzer run of every parser (clang, build-fuzz/). --quick skips the
# sanitizer and fuzz builds; --sanitize runs only the sanitizer build, --fuzz only the fuzzing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

plain=1
sanitize=1
fuzz=1
case "${1:-}" in
  --quick) sanitize=0; fuzz=0 ;;
  --sanitize) plain=0; fuzz=0 ;;
  --fuzz) plain=0; sanitize=0 ;;
  "") ;;
  *) echo "usage: $0 [--quick|--sanitize|--fuzz]" >&2; exit 2 ;;
esac

export QT_QPA_PLATFORM=offscreen
# CI builds treat warnings as errors; a local run only shows them. Passed every time, so a build
# folder configured by CI does not keep the setting.
werror=-DBEAMLAB_WERROR=OFF
if [[ -n "${CI:-}" ]]; then werror=-DBEAMLAB_WERROR=ON; fi
jobs=$(nproc 2>/dev/null || echo 2)

# Fails when the window's tests are not registered: a configure that left them out must not pass
# as a green run of the rest.
require_window_tests() {
  if ! ctest --test-dir "$1" -N -L gui | grep -q '^Total Tests: [1-9]'; then
    echo "test.sh: no window tests are registered in $1 (label 'gui'); the window was not built" >&2
    exit 1
  fi
}

if ((plain)); then
  "$root/scripts/build.sh" "$root/build" "$werror"
  require_window_tests "$root/build"
  ctest --test-dir "$root/build" --output-on-failure --no-tests=error -j "$jobs"
  echo "test.sh: the same tests under LC_ALL=hu_HU.UTF-8"
  LC_ALL=hu_HU.UTF-8 LANG=hu_HU.UTF-8 \
    ctest --test-dir "$root/build" --output-on-failure --no-tests=error -j "$jobs"
fi
if ((sanitize)); then
  "$root/scripts/build.sh" "$root/build-asan" -DBEAMLAB_SANITIZE=ON -DBEAMLAB_BENCH=OFF "$werror"
  require_window_tests "$root/build-asan"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --no-tests=error -j "$jobs"
fi
if ((fuzz)); then
  # The core alone, built by clang for libFuzzer; each target tries a fixed number of inputs.
  cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DBEAMLAB_GUI=OFF -DBEAMLAB_RENDER=OFF -DBEAMLAB_TESTS=OFF -DBEAMLAB_BENCH=OFF -DBEAMLAB_FUZZ=ON \
    "$werror" >/dev/null
  cmake --build "$root/build-fuzz" --target fuzz -j "$jobs"
  UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-fuzz" --output-on-failure --no-tests=error -j "$jobs"
fi
