#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the package and the program need, when they
# are missing, and generates the Hungarian locale the tests run under.
# Idempotent: a machine that has everything is left untouched.
set -euo pipefail

packages=(
  # compiler and build
  g++ cmake make pkg-config
  # the formatting check (scripts/format.sh)
  clang-format
  # the fuzz targets (tests/fuzz): clang and its libFuzzer runtime
  clang libclang-rt-14-dev
  # the window: Qt Charts needs Qt OpenGL's CMake files (libqt6opengl6-dev)
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev qt6-translations-l10n
  libjpeg62-turbo-dev libglpk-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
  # the hu_HU.UTF-8 test pass
  locales
  # the installation and package tests: desktop-file-validate, appstreamcli, dpkg-shlibdeps
  desktop-file-utils appstream dpkg-dev file
)

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qix 'hu_HU.utf8'; then
  echo "Generating the hu_HU.UTF-8 locale"
  if grep -q '^# *hu_HU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${sudo_cmd[@]}" sed -i 's/^# *hu_HU.UTF-8 UTF-8/hu_HU.UTF-8 UTF-8/' /etc/locale.gen
  else
    echo 'hu_HU.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
