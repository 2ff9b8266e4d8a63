#!/usr/bin/env bash
# Builds everything and runs all tests: the unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, then the end-to-end tests of the real library
# in a JVM with JNI checking.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/env.sh
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVEX_SANITIZE=ON -DTAVEX_BUILD_HOST=OFF >/dev/null
cmake --build build/test
(cd build/test && ctest -j"$jobs" --output-on-failure --timeout 600)

cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVEX_BUILD_TESTS=OFF >/dev/null
cmake --build build/host
(cd build/host && ctest -j"$jobs" --output-on-failure --timeout 900)
