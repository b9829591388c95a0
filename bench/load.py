#!/usr/bin/python3
"""Measures the activity probes' cost as the machine gets busy, and prints the rows.

Usage: load.py BUILD_DIR [--runs N] [--idle-seconds S]

Everything runs as root in a PID and a network namespace of its own, made here,
where the benchmarks make their own load (bench_machine_load): idle processes,
open loopback connections, a new connection (or process) every 200 ms. The idle
dialog with both probes on is measured beside the bare dialog with a 10 ms timer,
the two in turn, first with the namespace quiet and then under each load; the
statistics sample and the census are measured on their own. Without the
namespaces (no root) the rows say they were not measured.
"""

import argparse
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from measure import RUN_TIMEOUT_S, Figure, PrivateBus, absolute_row, benchmark_counters, run_environment

CHURN_MS = 200
# The census looks at a process on every census for its first 2 s; the load's own
# processes are given that long to settle, as a busy machine's are.
SETTLE_S = 3
# (title, processes, connections, new connection ms, new process ms)
LOADS = [
    ('1,000 processes, 1,000 connections, a new connection every 200 ms', 1000, 1000, CHURN_MS, 0),
    ('10,000 processes, a new process every 200 ms', 10000, 0, 0, CHURN_MS),
]


class MachineLoad:
    """bench_machine_load running until the block ends."""

    def __init__(self, executable, processes, connections, connection_ms, process_ms):
        self.command = [executable, str(processes), str(connections), str(connection_ms), str(process_ms)]

    def __enter__(self):
        self.process = subprocess.Popen(self.command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != 'ready':
            raise RuntimeError(f'{" ".join(map(str, self.command))} could not make its load')
        time.sleep(SETTLE_S)
        return self

    def __exit__(self, *_):
        self.process.stdin.close()
        self.process.wait(timeout=RUN_TIMEOUT_S)


def idle_figure(name, goal, dialogs, seconds):
    idle = ['idle', str(seconds)]
    return Figure(name, 'ms', goal, [dialogs / 'bench_program_dialog', *idle], [dialogs / 'bench_bare_dialog', *idle],
                  lambda run: run.reported('cpu_us') / 1e3)


def spread(values):
    return '/'.join(f'{value:.3g}' for value in (min(values), statistics.median(values), max(values)))


def inside(arguments):
    subprocess.run(['ip', 'link', 'set', 'lo', 'up'], check=True)
    build = arguments.build.resolve()
    dialogs = build / 'bench' / 'dialog'
    perfstats = build / 'bench' / 'perfstats'
    rows = []
    missed = []

    # Alone here, the census sees the load's processes and its own.
    census_ms = []
    for _ in range(arguments.runs):
        entry = benchmark_counters([perfstats / 'bench_census'], 'BM_CensusTenThousandProcessesAfterANewPid')
        census_ms.append(entry['real_time'] * {'ns': 1e-6, 'us': 1e-3, 'ms': 1}[entry['time_unit']])
    rows.append(absolute_row(f'process census, 10,000 processes, a pid handed out since the last '
                             f'(min/median/max {spread(census_ms)})', statistics.median(census_ms), 'ms',
                             'census among 10,000 ms', missed))
    samples = [benchmark_counters([perfstats / 'bench_churn'], 'BM_SampleAfterOpenings') for _ in range(arguments.runs)]
    medians = [entry['median_ms'] for entry in samples]
    shares = [entry['share_pct'] for entry in samples]
    rows.append(absolute_row(f'statistics sample after connections opened (a busy server, 2 per sample; medians '
                             f'{spread(medians)}, worst {max(entry["max_ms"] for entry in samples):.3g} ms)',
                             statistics.median(medians), 'ms', 'sample after openings ms', missed))
    rows.append(absolute_row(f'probes\' share of one core under that churn ({spread(shares)} %)',
                             statistics.median(shares), '%', 'probes share of a core %', missed))
    latency = benchmark_counters([build / 'bench' / 'probe' / 'bench_probe'], 'BM_DetectionLatencyNewConnectionUnderChurn')
    rows.append(absolute_row(f'detection latency, new connection, a connection opened every {CHURN_MS} ms '
                             f'(median {latency["median_ms"]:.0f} ms; worst of 30)', latency['max_ms'], 'ms',
                             'detection latency ms', missed))
    print('measured the sample and the census', file=sys.stderr)

    figures = []
    bus = PrivateBus()
    with tempfile.TemporaryDirectory(prefix='torpora-bench-load-') as scratch, bus as bus_address:
        environment = run_environment(scratch, bus_address)
        seconds = arguments.idle_seconds
        quiet = idle_figure(f'idle cost, dialog open {seconds} s, both probes on, quiet namespace',
                            'idle cost, quiet namespace',
                            dialogs, seconds)
        for _ in range(arguments.runs):
            quiet.run_pair(environment)
        figures.append(quiet)
        print(f'measured {quiet.name}', file=sys.stderr)
        for title, *load in LOADS:
            figure = idle_figure(f'idle cost, the same, {title}', 'idle cost, loaded machine', dialogs, seconds)
            with MachineLoad(perfstats / 'bench_machine_load', *load):
                for _ in range(arguments.runs):
                    figure.run_pair(environment)
            figures.append(figure)
            print(f'measured {figure.name}', file=sys.stderr)

    print('| figure | Torpora | baseline | ratio (min / median / max) | goal | met |')
    print('|---|---|---|---|---|---|')
    for figure in figures:
        print(figure.row())
        if not figure.held():
            missed.append(figure.name)
    for row in rows:
        print(row)
    print(f'\nMedians of {arguments.runs} runs each, with min/median/max; ratios are pairwise.')
    print('Every goal measured holds.' if not missed else 'Goals missed: ' + '; '.join(missed) + '.')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('build', type=Path)
    parser.add_argument('--runs', type=int, default=5, help='runs, or pairs, per figure (default 5)')
    parser.add_argument('--idle-seconds', type=int, default=20, help='how long the dialog stays open')
    parser.add_argument('--inside', action='store_true', help=argparse.SUPPRESS)
    arguments = parser.parse_args()
    if arguments.inside:
        inside(arguments)
        return
    command = ['unshare', '--pid', '--net', '--fork', '--mount-proc', '--kill-child', '--',
               sys.executable, __file__, '--inside', str(arguments.build), '--runs', str(arguments.runs),
               '--idle-seconds', str(arguments.idle_seconds)]
    try:
        status = subprocess.run(command, timeout=None).returncode
    except OSError:
        status = 1
    if status != 0:
        print('| activity probes under load | not measured: no private PID and network namespace (needs root) '
              '| | | | |')


if __name__ == '__main__':
    main()
