#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, when any is missing; packages named as
# arguments are added (scripts/fuzz.sh asks for the fuzz build's compiler this way).
set -euo pipefail
packages=(
  "$@"
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev libssl-dev
  libcpp-httplib-dev libfontconfig-dev fonts-dejavu-core unicode-data
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-dev libcairo2-dev libstb-dev libfreetype-dev lame sox
  xdg-utils libnotify-bin  # run time: web pages open in the browser, local notifications
  xvfb xauth  # tests: a level played in a real window under a virtual X server
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq || true
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "These Debian packages are missing and cannot be installed without root: ${missing[*]}" >&2
  echo "Install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
