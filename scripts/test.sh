#!/usr/bin/env bash
# Builds everything and runs all tests: the unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and the end-to-end tests of the real library
# in a JVM with JNI checking. Both build trees are built first; one ctest then
# runs the tests of both side by side, the longest first, so that no core
# waits while another runs the last long test of one tree.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/env.sh
jobs=$(nproc)

# The unit tests build with clang, which compiles the test files in about two thirds of
# the time gcc takes (the host's library, built with gcc below, keeps gcc's warnings over the
# firmware), with debug information of line tables only (-g1): what the sanitizers' reports
# and a backtrace read, at much less compile time than full debug information.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVEX_SANITIZE=ON -DTAVEX_BUILD_HOST=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 >/dev/null
cmake --build build/test
cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVEX_BUILD_TESTS=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build/host

# The tests of both trees, as one project (build/all; ctest keeps the times
# it measured there for the order of the next run). A test without a
# time-out of its own ends after 600 s.
mkdir -p build/all
printf 'subdirs("%s" "%s")\n' "$PWD/build/test" "$PWD/build/host" > build/all/CTestTestfile.cmake
(cd build/all && ctest -j"$jobs" --output-on-failure --timeout 600)
# What each Java test class cost, the dearest first.
for f in build/host/class_times/*.txt; do
  if [ -e "$f" ]; then
    echo "== $(basename "$f" .txt)"
    cat "$f"
  fi
done
