#!/usr/bin/env bash
# Installs what building, running and testing Brindlework needs on Debian 12, skipping what is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libegl-dev
  nlohmann-json3-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev libbrotli-dev libfontconfig-dev libxml2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
)
if [[ ${1:-} == --test ]]; then
  # The end-to-end tests drive the real window (and letter in a third Japanese font); the archive
  # tests compare with outside zip tools.
  packages+=(xvfb xauth webkit2gtk-driver xdotool python3 zip unzip 7zip clang libclang-rt-14-dev fonts-ipaexfont-gothic)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) == 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

command -v node >/dev/null || { echo "Node.js 20 or newer is needed (with npm)" >&2; exit 1; }
here=$(cd "$(dirname "$0")/.." && pwd)
if [[ ! -d $here/interface/node_modules ]] || [[ $here/interface/package-lock.json -nt $here/interface/node_modules/.package-lock.json ]]; then
  (cd "$here/interface" && npm ci --no-audit --no-fund)
fi
