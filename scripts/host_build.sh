# Sourced by run.sh and day.sh with $root set to the project's folder: sets
# $build to the host's build folder, set up and built in the project's folder
# (the run stays in the caller's) unless TAVEX_HOST_BUILD names an existing
# one, and the JDK the host is built for. With host_build_quiet=1 the build
# prints nothing.
build="${TAVEX_HOST_BUILD:-}"
if [ -z "$build" ]; then
  build="$root/build/host"
  (
    cd "$root"
    scripts/setup.sh
    source scripts/env.sh
    cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVEX_BUILD_TESTS=OFF >/dev/null
    if [ "${host_build_quiet:-0}" = 1 ]; then
      cmake --build build/host >/dev/null
    else
      cmake --build build/host
    fi
  )
fi
source "$root/scripts/env.sh"
