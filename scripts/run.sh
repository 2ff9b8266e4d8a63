#!/usr/bin/env bash
# Builds the controller and runs it in the Java host. Extra arguments go to the
# simulator (for example --virtual, --seconds 60, --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/env.sh
cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVEX_BUILD_TESTS=OFF >/dev/null
cmake --build build/host
exec java -Xcheck:jni -Dtavex.library="$PWD/build/host/host/libtavexvm.so" \
  -jar build/host/host/tavexvm-host.jar "$@"
