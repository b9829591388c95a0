#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: what CI runs.
# With --quick, builds and runs the fast suites only, for the edit-compile-test loop.
# With --stress, runs the gcc build's whole suite on two CPUs under a CPU and disk load.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: scripts/test.sh [--quick | --stress]"
    echo "  (none)    install what is missing, build, run every suite as CI does"
    echo "  --quick   build and run the suites not labelled slow or e2e;"
    echo "            assumes a machine already set up by a full run"
    echo "  --stress  build, then run every suite of build/ pinned to two CPUs while"
    echo "            stress-ng loads them and the disk; assumes a machine set up as above"
}

# The suite in build directory $1, with ctest's further arguments; then its skips
# with their reasons. A skip for a package scripts/install-deps.sh installs fails.
run_suite() {
    local build_dir=$1
    shift
    ctest --test-dir "$build_dir" --output-on-failure "$@"
    local log="$build_dir/Testing/Temporary/LastTest.log"
    local skips
    skips=$(grep -E "^SKIP   : |\.\.\. skipped '" "$log" | sort -u || true)
    if [[ -n "$skips" ]]; then
        echo "Skipped in $build_dir:"
        printf '%s\n' "$skips"
    fi
    if grep -q "missing package: " <<<"$skips"; then
        echo "error: tests skipped for want of a package; run scripts/install-deps.sh" >&2
        return 1
    fi
}

# The suite of build/ on CPUs 0 and 1 only, so that ctest -j "$(nproc)" runs two
# at a time, beside stress-ng's workers on the same CPUs and the disk.
run_stressed_suite() {
    if ! command -v stress-ng >/dev/null; then
        echo "error: stress-ng is missing; run scripts/install-deps.sh" >&2
        return 1
    fi
    local scratch
    scratch=$(mktemp -d)
    taskset -c 0,1 stress-ng --cpu 2 --io 1 --hdd 1 --hdd-bytes 64M --temp-path "$scratch" --quiet &
    local load=$!
    local start=$SECONDS status=0
    rm -f build/Testing/Temporary/LastTestsFailed.log
    taskset -c 0,1 bash -c "set -euo pipefail; $(declare -f run_suite); run_suite build -j \"\$(nproc)\"" \
        || status=$?
    kill "$load"
    wait "$load" || true
    rm -rf "$scratch"
    echo "stress run: $((SECONDS - start)) s on CPUs 0,1 beside stress-ng"
    if [[ $status -ne 0 && -s build/Testing/Temporary/LastTestsFailed.log ]]; then
        echo "failed under load:"
        cut -d: -f2 build/Testing/Temporary/LastTestsFailed.log
    fi
    return "$status"
}

if [[ $# -gt 1 ]]; then
    usage >&2
    exit 2
fi
if [[ $# -eq 1 ]]; then
    case "$1" in
        --quick)
            scripts/build.sh
            run_suite build -j "$(nproc)" -LE '^(slow|e2e)$'
            exit
            ;;
        --stress)
            scripts/build.sh -DTORPORA_WARNINGS_AS_ERRORS=ON -DTORPORA_BUILD_BENCHMARKS=ON
            run_stressed_suite
            exit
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
run_suite build -j "$(nproc)"

# The whole suite once more under the address and undefined-behaviour sanitizers.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORPORA_SANITIZE=ON -DTORPORA_WARNINGS_AS_ERRORS=ON
cmake --build build-asan -j "$(nproc)"
(
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    run_suite build-asan -j "$(nproc)"
)

# The whole tree with clang, no warning allowed: the unit suites, and the fuzz
# targets each for a bounded time.
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTORPORA_FUZZ=ON -DTORPORA_BUILD_BENCHMARKS=ON -DTORPORA_WARNINGS_AS_ERRORS=ON
cmake --build build-clang -j "$(nproc)"
run_suite build-clang -L 'unit|fuzz' -j "$(nproc)"

# The Debian package on a real Debian 12 in qemu guests; it says so and skips
# where the machine cannot build or boot them. Its guests want a core each, so
# on a machine of fewer than four it is left to be run by hand.
if [ "$(nproc)" -ge 4 ]; then
    scripts/check-real-system.sh
else
    echo "real system: skipped: $(nproc) cores are too few for its guests; run scripts/check-real-system.sh by hand"
fi
