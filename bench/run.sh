#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and prints their figures as a markdown table:
# each ratio (min / median / max) beside its goal and whether it holds, then the
# goals missed. The goals are kept in GOALS in bench/measure.py.
# Options are passed on to bench/measure.py: --runs N (pairs per figure, default 5),
# --idle-seconds S (how long the dialog stays open, default 20). TORPORA_BENCH_BUILD
# names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TORPORA_BENCH_BUILD:-build-bench}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORPORA_BUILD_BENCHMARKS=ON -DTORPORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target \
    Torpora bench_bare_reader bench_bare_application bench_bare_dialog bench_program_dialog bench_first_paint_watcher \
    bench_probe bench_perfstats bench_census bench_settings bench_churn bench_machine_load >/dev/null
# python3-dbusmock is packaged for the system's interpreter, so name it.
/usr/bin/python3 bench/measure.py "$build" "$@"
# The activity probes as the machine gets busy, in namespaces of their own (needs root).
exec /usr/bin/python3 bench/load.py "$build" "$@"
