#!/usr/bin/env bash
# Installs what building and running Brindlework needs on Debian 12, skipping what is there; with
# --test, also what its tests and benchmarks need.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libegl-dev
  nlohmann-json3-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev libbrotli-dev libfontconfig-dev libxml2-dev
  libpng-dev
  fonts-noto-cjk
  # The icon's PNG sizes are drawn from its SVG at build time.
  librsvg2-bin
  # Installing refreshes the desktop's menu and file-type caches with these.
  desktop-file-utils shared-mime-info
)
if [[ ${1:-} == --test ]]; then
  # Host unit tests and benchmarks; the end-to-end tests drive the real window (and letter in a third
  # Japanese font); the archive tests compare with outside zip tools; the fuzz targets are built with clang;
  # the host's sources are checked against clang-format.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth webkit2gtk-driver xdotool python3 zip unzip 7zip clang libclang-rt-14-dev fonts-ipaexfont-gothic
    clang-format)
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

# The interface is built with Node.js; Debian 12's own nodejs (18) is too old for it.
here=$(cd "$(dirname "$0")/.." && pwd)
needed=$(sed -n 's/.*"node": *">= *\([0-9.]*\)".*/\1/p' "$here/interface/package.json")
node_help="Node.js $needed or newer is needed, with npm (Debian 12's own nodejs package is 18: see the README)"
command -v node >/dev/null && command -v npm >/dev/null || { echo "$node_help; node or npm is missing" >&2; exit 1; }
have=$(node -p 'process.versions.node')
if ! node -e '
  const [have, need] = process.argv.slice(1).map((v) => v.split(".").map(Number));
  for (let i = 0; i < 3; i++) if ((have[i] ?? 0) !== (need[i] ?? 0)) process.exit((have[i] ?? 0) > (need[i] ?? 0) ? 0 : 1);' "$have" "$needed"; then
  echo "$node_help; this machine has $have" >&2
  exit 1
fi

if [[ ! -d $here/interface/node_modules ]] || [[ $here/interface/package-lock.json -nt $here/interface/node_modules/.package-lock.json ]]; then
  (cd "$here/interface" && npm ci --no-audit --no-fund)
fi
