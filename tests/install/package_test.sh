#!/usr/bin/env bash
# package_test.sh BUILD_DIR SCRATCH [--gui]
# Builds the Debian package of BUILD_DIR, unpacks it into a scratch root and uses what it
# installed: the tools run from there on a shipped example, the desktop files pass their validators.
set -euo pipefail
build=$1
scratch=$2
gui=${3:-}

fail() { echo "package test: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "'$1' is missing: install $2 (scripts/install-deps.sh does)"; }
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file
need desktop-file-validate desktop-file-utils
need appstreamcli appstream

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
debs=("$scratch"/pkg/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb in $scratch/pkg"
deb=${debs[0]}

# The dependencies come from the linked libraries (dpkg-shlibdeps), not from a hand-written list.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
expected=(libc6 libstdc++6 libjpeg62-turbo libqt6gui6 fonts-liberation)
[[ -n $gui ]] && expected+=(libqt6widgets6 libqt6charts6)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for p in "${expected[@]}"; do
  grep -qxF "$p" <<<"$names" || fail "Depends lacks $p"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
[[ -x $usr/bin/beamlab-eval ]] || fail "usr/bin/beamlab-eval is not installed"
grep -q '^\.TH BEAMLAB-EVAL 1' "$usr/share/man/man1/beamlab-eval.1" || fail "the man page of beamlab-eval is missing"
"$usr/bin/beamlab-eval" --version | grep -q '^beamlab-eval [0-9]' || fail "beamlab-eval --version"

out=$scratch/out
"$usr/bin/beamlab-eval" run "$usr/share/beamlab/examples/mixed.sug" --out "$out"
[[ -s $out/patient_dose.csv && -s $out/evaluation.jpg ]] || fail "beamlab-eval run wrote no dose grid or picture"
[[ $(head -n1 "$out/stats.csv") == region,count,mean,std,min,max && $(wc -l <"$out/stats.csv") -eq 6 ]] ||
  fail "stats.csv is not a header and five regions"
# The example irradiates: tumour #1 gets a dose.
awk -F, 'NR == 2 && $3 + 0 > 0 { found = 1 } END { exit !found }' "$out/stats.csv" || fail "tumour #1 got no dose"

if [[ -n $gui ]]; then
  [[ -x $usr/bin/beamlab ]] || fail "usr/bin/beamlab is not installed"
  desktop-file-validate "$usr/share/applications/beamlab.desktop"
  appstreamcli validate --no-net "$usr/share/metainfo/io.github.beamlab.BeamLab.metainfo.xml"
  [[ -f $usr/share/icons/hicolor/scalable/apps/beamlab.svg ]] || fail "the SVG icon is missing"
  for size in 16 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/beamlab.png
    file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size x $size PNG"
  done
  HOME=$scratch/home QT_QPA_PLATFORM=offscreen "$usr/bin/beamlab" --smoke
fi
echo "package test: $(basename "$deb") installs and runs"
