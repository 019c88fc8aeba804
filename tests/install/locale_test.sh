#!/usr/bin/env bash
# locale_test.sh BEAMLAB_EVAL EXAMPLE SCRATCH
# The files beamlab-eval writes under the Hungarian locale (decimal comma) equal those under C,
# byte for byte.
set -euo pipefail
eval_tool=$1
example=$2
scratch=$3

locale -a 2>/dev/null | grep -qix 'hu_HU.utf8' ||
  { echo "locale test: hu_HU.UTF-8 is not generated (scripts/install-deps.sh does)" >&2; exit 1; }
rm -rf "$scratch"
for loc in C hu_HU.UTF-8; do
  LC_ALL=$loc LANG=$loc "$eval_tool" run "$example" --out "$scratch/$loc/run"
  LC_ALL=$loc LANG=$loc "$eval_tool" field --beam proton --energy 130 --spread 1 --angle 40 --out "$scratch/$loc/field"
done
status=0
for f in run/stats.csv run/patient_dose.csv run/evaluation.jpg field/dose_rate.csv; do
  if ! cmp "$scratch/C/$f" "$scratch/hu_HU.UTF-8/$f"; then
    echo "locale test: $f differs between C and hu_HU.UTF-8" >&2
    status=1
  fi
done
grep -q '\.' "$scratch/C/run/stats.csv" || { echo "locale test: stats.csv has no decimal point" >&2; status=1; }
exit $status
