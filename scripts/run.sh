#!/usr/bin/env bash
# Builds the controller and runs it in the Java host. Extra arguments go to the
# simulator (for example --virtual, --seconds 60, --headless). Paths in them
# (--data, --scenario, --bus-script, ...) are taken as typed: a relative one
# from the folder run.sh is called from.
#
# TAVEX_HOST_BUILD=DIR runs the host of an existing build folder (DIR/host
# holds libtavexvm.so and tavexvm-host.jar) without setting up or building.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/host_build.sh"
source "$root/scripts/utf8_locale.sh"
exec java -Xcheck:jni -Dtavex.library="$build/host/libtavexvm.so" \
  -jar "$build/host/tavexvm-host.jar" "$@"
