#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, only when missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-dev googletest libgtest-dev libbenchmark-dev openjdk-17-jdk-headless junit5 python3)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
