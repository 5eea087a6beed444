#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with. Idempotent; quiet when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libfreeimage-dev libjpeg62-turbo-dev libpng-dev libgif-dev
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev valgrind jq
  zlib1g-dev libpixman-1-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  binutils-mingw-w64-i686
  libsdl2-dev xvfb xdotool lld
  libavformat-dev libavcodec-dev libavutil-dev ffmpeg
  dante-server microsocks tinyproxy
)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The compiler cache every checkout of the tree shares (cmake/Tarvo.cmake uses it when it exists),
# so that a fresh clone builds from the objects an earlier build of the same sources left.
ccache_dir=/var/cache/tarvo-ccache
if [ ! -d "$ccache_dir" ]; then
  "${sudo_cmd[@]}" install -d -m 0755 -o "$(id -u)" -g "$(id -g)" "$ccache_dir"
  CCACHE_DIR=$ccache_dir ccache --max-size=20G >/dev/null
fi

# The connection tests' SOCKS 5 proxy takes its account on its command line. An earlier version of
# this script made a system account for it, with a published password: it goes.
if id tarvoproxy >/dev/null 2>&1; then
  "${sudo_cmd[@]}" userdel tarvoproxy
fi
