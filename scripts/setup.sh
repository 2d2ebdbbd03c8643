#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (through sudo when not root).
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev fonts-dejavu-core fonts-league-spartan
          libbox2d-dev nlohmann-json3-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
          appstream desktop-file-utils file)  # the install's validators; file: CPack's look at the binaries
[ "${QUARN_CLANG:-0}" = 1 ] && packages+=(clang)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
