#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, only when one is missing.
set -euo pipefail

packages=(
  build-essential clang libclang-rt-dev cmake ninja-build ccache lld pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev libsdl2-dev libmpg123-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  xvfb xauth libgl1-mesa-dri libx11-dev twolame sox locales-all
  libfreetype-dev fonts-dejavu-core espeak-ng fluidsynth timgm6mb-soundfont
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
