#!/usr/bin/env bash
# Formats the project's C++ files with .clang-format: format.sh rewrites them, format.sh --check
# only reports the files that drift and fails (what CI runs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=(-i)
case "${1:-}" in
  --check) mode=(--dry-run --Werror) ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
mapfile -t files < <(find src tests bench tools -name '*.cpp' -o -name '*.h' | sort)
clang-format --style=file "${mode[@]}" "${files[@]}"
