#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with. Idempotent; quiet when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libfreeimage-dev libjpeg62-turbo-dev libpng-dev libgif-dev
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpixman-1-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  binutils-mingw-w64-i686
  libsdl2-dev xvfb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
