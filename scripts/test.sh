#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: what CI runs.
# With --quick, builds and runs the fast suites only, for the edit-compile-test loop.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: scripts/test.sh [--quick]"
    echo "  (none)   install what is missing, build, run every suite as CI does"
    echo "  --quick  build and run the suites not labelled slow or e2e;"
    echo "           assumes a machine already set up by a full run"
}

if [[ $# -gt 1 ]]; then
    usage >&2
    exit 2
fi
if [[ $# -eq 1 ]]; then
    case "$1" in
        --quick)
            scripts/build.sh
            exec ctest --test-dir build --output-on-failure -j "$(nproc)" -LE '^(slow|e2e)$'
            ;;
        -h|--help)
            usage
            exit 0
            ;;
        *)
            usage >&2
            exit 2
            ;;
    esac
fi

scripts/install-deps.sh
scripts/check-format.sh

# The whole tree (benchmarks too) with gcc, no warning allowed, and every suite.
scripts/build.sh -DTORPORA_WARNINGS_AS_ERRORS=ON -DTORPORA_BUILD_BENCHMARKS=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The whole suite once more under the address and undefined-behaviour sanitizers.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORPORA_SANITIZE=ON -DTORPORA_WARNINGS_AS_ERRORS=ON
cmake --build build-asan -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

# The whole tree with clang, no warning allowed: the unit suites, and the fuzz
# targets each for a bounded time.
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTORPORA_FUZZ=ON -DTORPORA_BUILD_BENCHMARKS=ON -DTORPORA_WARNINGS_AS_ERRORS=ON
cmake --build build-clang -j "$(nproc)"
ctest --test-dir build-clang --output-on-failure -L 'unit|fuzz' -j "$(nproc)"

# The Debian package on a real Debian 12 in qemu guests; it says so and skips
# where the machine cannot build or boot them.
scripts/check-real-system.sh
