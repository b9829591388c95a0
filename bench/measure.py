#!/usr/bin/python3
"""Runs the benchmarks of a build and prints their figures as a markdown table.

Usage: measure.py BUILD_DIR [--runs N] [--idle-seconds S]

Each whole-process figure of the program is measured beside its baseline of
plain Qt Widgets in one run, the two in turn, and quoted as medians: the median
of each side and the median of the ratios pair by pair, so that a machine whose
speed drifts still compares fairly. The program runs against a mocked UPower on
mains, on a private system bus, with every suspending switched off, so that it
can never suspend the machine and finds the same power status everywhere.
"""

import argparse
import contextlib
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import dbus
import dbusmock

# The mocked UPower is set up as the end-to-end tests do it.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'tests' / 'e2e'))
from upower_mock import answer_display_device_after  # noqa: E402
from x_server import XServer  # noqa: E402

# No run of a benchmark takes long; this only keeps a hung one from hanging the runner.
RUN_TIMEOUT_S = 120
BUS_STOP_TIMEOUT_S = 10
DISPLAY_DEVICE = '/org/freedesktop/UPower/devices/DisplayDevice'

# A UPower that sends its changes at once but answers questions about its
# display device this late, and how often it changes meanwhile.
SILENT_UPOWER_DELAY_S = 2.5
SILENT_UPOWER_CHANGES_S = 0.4
APPLY_PRESSES = 20

# Every goal of the table, in one place: the ratios to the baselines first, then
# the absolute figures (in the unit their rows quote).
GOALS = {
    'run without a display': 1.3,
    'run with an X display': 1.5,
    'start-up': 1.0,
    'dialog shown': 1.25,
    'idle cost': 1.1,
    'memory': 1.1,
    'probe tick µs': 1,
    'statistics sample ms': 1,
    'census ms': 1,
    'file-sharing part ms': 1,
    'detection latency ms': 500,
    'Apply latency ms': 200,
    'settings read, small file ms': 1,
    'settings read, 1 MiB file ms': 50,
    # bench/load.py's rows: the probes as the machine gets busy.
    'idle cost, quiet namespace': 1.1,
    'idle cost, loaded machine': 1.2,
    'sample after openings ms': 1,
    'probes share of a core %': 0.5,
    'census among 10,000 ms': 0.5,
}

SETTINGS = {
    'Grace Period': 0,
    'Mains Enable': 0, 'Battery Enable': 0,
    'Mains Mode': 1, 'Battery Mode': 1,
    'Mains Nice': 0, 'Battery Nice': 0,
    # Both probes on: they run while their switch is 0.
    'DOS Box': 0, 'Net Activity': 0,
}


class Run:
    """One finished process: its wall time, CPU time, peak memory and output."""

    def __init__(self, command, environment):
        started = time.perf_counter()
        process = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        watchdog = threading.Timer(RUN_TIMEOUT_S, process.kill)
        watchdog.start()
        try:
            # Read before reaping, so that a chatty process cannot block on a full pipe.
            self.stdout = process.stdout.read().decode(errors='replace')
            self.stderr = process.stderr.read().decode(errors='replace')
            _, status, usage = os.wait4(process.pid, 0)
        finally:
            watchdog.cancel()
        self.wall_s = time.perf_counter() - started
        process.returncode = os.waitstatus_to_exitcode(status)
        process.stdout.close()
        process.stderr.close()
        self.status = process.returncode
        self.cpu_s = usage.ru_utime + usage.ru_stime
        self.max_rss_kb = usage.ru_maxrss
        if self.status != 0:
            raise RuntimeError(f'{" ".join(map(str, command))} ended with status {self.status}:\n{self.stderr}')

    def reported(self, name):
        """A figure the stopwatch printed as name=value."""
        for word in self.stdout.split():
            key, _, value = word.partition('=')
            if key == name:
                return int(value)
        raise RuntimeError(f'no {name} in the output: {self.stdout!r}')


class Figure:
    """A figure of the program beside its baseline: the medians of each side, and the
    smallest, median and largest of the ratios pair by pair, the median held to the goal."""

    def __init__(self, name, unit, goal, program, baseline, measure, environment=None):
        self.name, self.unit, self.goal = name, unit, GOALS[goal]
        self.program, self.baseline, self.measure = program, baseline, measure
        # Changes to the common environment, a value of None removing the variable.
        self.environment = environment or {}
        self.pairs = []
        self.not_measured = None

    def environment_from(self, common):
        environment = {**common, **self.environment}
        return {name: value for name, value in environment.items() if value is not None}

    def measure_pairs(self, common, runs):
        environment = self.environment_from(common)
        Run(self.program, environment)  # warm-up, not counted
        Run(self.baseline, environment)
        for _ in range(runs):
            self.run_pair(environment)

    def run_pair(self, environment):
        ours = self.measure(Run(self.program, environment))
        theirs = self.measure(Run(self.baseline, environment))
        self.pairs.append((ours, theirs))

    def held(self):
        return statistics.median(ours / theirs for ours, theirs in self.pairs) <= self.goal

    def row(self):
        if self.not_measured:
            return f'| {self.name} | not measured: {self.not_measured} | | | ≤ {self.goal} × | |'
        ours = statistics.median(pair[0] for pair in self.pairs)
        theirs = statistics.median(pair[1] for pair in self.pairs)
        ratios = [pair[0] / pair[1] for pair in self.pairs]
        spread = f'{min(ratios):.2f} / {statistics.median(ratios):.2f} / {max(ratios):.2f}'
        met = 'yes' if self.held() else 'no'
        return (f'| {self.name} | {ours:.4g} {self.unit} | {theirs:.4g} {self.unit} '
                f'| {spread} × | ≤ {self.goal} × | {met} |')


def benchmark_median(executable, name, repetitions, wrapper=()):
    """The median time of one Google Benchmark, in nanoseconds."""
    output = subprocess.run(
        [*wrapper, executable, f'--benchmark_filter=^{name}$', f'--benchmark_repetitions={repetitions}',
         '--benchmark_report_aggregates_only=true', '--benchmark_format=json'],
        check=True, capture_output=True, text=True, timeout=RUN_TIMEOUT_S).stdout
    for entry in json.loads(output)['benchmarks']:
        if entry.get('aggregate_name') == 'median':
            scale = {'ns': 1, 'us': 1e3, 'ms': 1e6, 's': 1e9}[entry['time_unit']]
            return entry['real_time'] * scale
    raise RuntimeError(f'{executable} gave no median for {name}')


def private_pid_namespace():
    """The command prefix that runs a program in a PID namespace of its own, empty where none can be made."""
    command = ['unshare', '--pid', '--fork', '--mount-proc', '--kill-child', '--']
    try:
        made = subprocess.run([*command, 'true'], capture_output=True, timeout=RUN_TIMEOUT_S).returncode == 0
    except OSError:
        made = False
    return command if made else []


def in_private_network(command):
    """command in a private network namespace with its loopback up, where a benchmark
    may listen on port 445 without clashing with anything; None where none can be made."""
    script = 'ip link set lo up && exec "$@"'
    try:
        probe = subprocess.run(['unshare', '--net', 'sh', '-c', script, 'sh', 'true'],
                               capture_output=True, timeout=RUN_TIMEOUT_S)
    except OSError:
        return None
    return ['unshare', '--net', 'sh', '-c', script, 'sh', *map(str, command)] if probe.returncode == 0 else None


def benchmark_counters(command, name):
    """The counters one run of a Google Benchmark reports, or None when it was skipped."""
    output = subprocess.run([*command, f'--benchmark_filter=^{name}', '--benchmark_format=json'],
                            check=True, capture_output=True, text=True, timeout=RUN_TIMEOUT_S).stdout
    for entry in json.loads(output)['benchmarks']:
        if entry['name'].startswith(name) and not entry.get('error_occurred'):
            return entry
    return None


def painted_wall_ms(run):
    """The wall time of a run that said it painted its dialog, in ms: no other ending counts."""
    run.reported('painted')
    return run.wall_s * 1e3


def absolute_row(name, value, unit, goal, missed):
    goal = GOALS[goal]
    met = 'yes' if value <= goal else 'no'
    if value > goal:
        missed.append(name)
    return f'| {name} | {value:.4g} {unit} | | | ≤ {goal:g} {unit} | {met} |'


@contextlib.contextmanager
def x_server():
    """A private Xvfb for the figures that need a display: (its DISPLAY, None), or (None, why not)."""
    if not shutil.which('Xvfb'):
        yield None, 'Xvfb is not installed'
        return
    try:
        server = XServer()
    except RuntimeError as error:
        yield None, str(error)
        return
    with server:
        yield server.name, None


def write_settings(config_home):
    profile = Path(config_home, 'Ostrelle', 'Torpora.ini')
    profile.parent.mkdir(parents=True)
    profile.write_text('[Settings]\n' + ''.join(
        f'{name.replace(" ", "%20")}={value}\n' for name, value in SETTINGS.items()))


def run_environment(scratch, bus_address):
    """The environment of the runs: their settings and runtime folder in scratch, none
    of this session's displays or bus, and the private system bus."""
    write_settings(Path(scratch, 'config'))
    runtime = Path(scratch, 'runtime')
    runtime.mkdir(mode=0o700)
    environment = {name: value for name, value in os.environ.items()
                   if name not in ('DISPLAY', 'WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS')}
    environment.update(QT_QPA_PLATFORM='offscreen', XDG_CONFIG_HOME=str(Path(scratch, 'config')),
                       XDG_RUNTIME_DIR=str(runtime), DBUS_SYSTEM_BUS_ADDRESS=bus_address)
    return environment


def stop_bus_daemon(pid):
    """Ends a bus daemon started by dbusmock. The daemon forks away from its starter, so
    it is this process's child only where this process is a namespace's init
    (bench/load.py); it is reaped then, as init must, or it would linger as a zombie."""
    os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + BUS_STOP_TIMEOUT_S
    while time.monotonic() < deadline:
        with contextlib.suppress(ChildProcessError):
            os.waitpid(pid, os.WNOHANG)
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)
    raise RuntimeError(f'the bus daemon {pid} did not end within {BUS_STOP_TIMEOUT_S} s')


class PrivateBus(dbusmock.DBusTestCase):
    """A private system bus with UPower on mains, charging its one battery."""

    def __enter__(self):
        self.start_system_bus()
        self.server, upower = self.spawn_server_template('upower', {'OnBattery': False},
                                                         stdout=subprocess.DEVNULL)
        self.upower = upower
        upower.AddAC('AC', 'Mains adapter', dbus_interface=dbusmock.MOCK_IFACE)
        upower.AddChargingBattery('BAT0', 'Battery', 80.0, 1800, dbus_interface=dbusmock.MOCK_IFACE)
        upower.SetDeviceProperties(DISPLAY_DEVICE, dbus.Dictionary({
            'Type': dbus.UInt32(2), 'State': dbus.UInt32(1), 'Percentage': dbus.Double(80.0),
            'WarningLevel': dbus.UInt32(1), 'IsPresent': dbus.Boolean(True),
        }, signature='sv'), dbus_interface=dbusmock.MOCK_IFACE)
        return os.environ['DBUS_SYSTEM_BUS_ADDRESS']

    def silence_display_device(self):
        answer_display_device_after(self.get_dbus(system_bus=True), SILENT_UPOWER_DELAY_S)

    def change_display_device(self, percentage):
        self.upower.SetDeviceProperties(DISPLAY_DEVICE, dbus.Dictionary({'Percentage': dbus.Double(percentage)},
                                                                         signature='sv'),
                                        dbus_interface=dbusmock.MOCK_IFACE, timeout=RUN_TIMEOUT_S)

    def __exit__(self, *_):
        self.server.terminate()
        self.server.wait(timeout=10)
        stop_bus_daemon(self.system_bus_pid)
        datadir = dbusmock.DBusTestCase._DBusTestCase__datadir
        if datadir:
            shutil.rmtree(datadir, ignore_errors=True)


def apply_latency(command, environment, bus):
    """The worst latency of a run's presses of Apply, in ms, while UPower keeps changing."""
    process = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    watchdog = threading.Timer(RUN_TIMEOUT_S, process.kill)
    watchdog.start()
    try:
        percentage = 80.0
        while process.poll() is None:
            percentage = 160.5 - percentage  # 80.0 and 80.5 in turn
            bus.change_display_device(percentage)
            time.sleep(SILENT_UPOWER_CHANGES_S)
        stdout, stderr = process.communicate()
    finally:
        watchdog.cancel()
    if process.returncode != 0:
        raise RuntimeError(f'{" ".join(map(str, command))} ended with status {process.returncode}:\n{stderr}')
    figures = dict(word.partition('=')[::2] for word in stdout.split())
    return int(figures['apply_max_us']) / 1e3


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('build', type=Path)
    parser.add_argument('--runs', type=int, default=5, help='pairs counted per figure (default 5)')
    parser.add_argument('--idle-seconds', type=int, default=20, help='how long the dialog stays open')
    arguments = parser.parse_args()
    build = arguments.build.resolve()
    dialogs = build / 'bench' / 'dialog'
    idle = ['idle', str(arguments.idle_seconds)]

    wall_ms = lambda run: run.wall_s * 1e3  # noqa: E731
    unattended = [build / 'Torpora', '/run']
    reader = [dialogs / 'bench_bare_reader']
    x_display = Figure('`Torpora /run`, mains suspending off, an X display (beside a QtCore + QtDBus reader)', 'ms',
                       'run with an X display', unattended, reader, wall_ms,
                       {'QT_QPA_PLATFORM': None})
    figures = [
        Figure('`Torpora /run`, mains suspending off, no display (beside a QtCore + QtDBus reader)', 'ms',
               'run without a display', unattended, reader, wall_ms, {'QT_QPA_PLATFORM': None}),
        x_display,
        Figure('start-up (`Torpora /run`, mains suspending off, beside a bare QApplication)', 'ms', 'start-up',
               unattended, [dialogs / 'bench_bare_application'], wall_ms),
        # The executable itself, as a user starts it: its first paint is seen by a watcher loaded ahead of it.
        Figure('dialog shown (start to first paint)', 'ms', 'dialog shown',
               [build / 'Torpora'], [dialogs / 'bench_bare_dialog', 'first-paint'], painted_wall_ms,
               {'LD_PRELOAD': str(dialogs / 'libbench_first_paint_watcher.so')}),
    ]
    idle_cost = Figure(f'idle cost (CPU, dialog open {arguments.idle_seconds} s, both probes on)', 'ms', 'idle cost',
                       [dialogs / 'bench_program_dialog', *idle], [dialogs / 'bench_bare_dialog', *idle],
                       lambda run: run.reported('cpu_us') / 1e3)
    memory = Figure('memory (peak resident, dialog open)', 'MiB', 'memory', None, None, None)

    bus = PrivateBus()
    with tempfile.TemporaryDirectory(prefix='torpora-bench-') as scratch, bus as bus_address, \
            x_server() as (display, why_not):
        environment = run_environment(scratch, bus_address)

        x_display.environment['DISPLAY'] = display
        x_display.not_measured = why_not
        for figure in figures:
            if figure.not_measured:
                continue
            figure.measure_pairs(environment, arguments.runs)
            print(f'measured {figure.name}', file=sys.stderr)

        # The idle runs give the peak memory with the dialog open too.
        for _ in range(arguments.runs):
            ours = Run(idle_cost.program, environment)
            theirs = Run(idle_cost.baseline, environment)
            idle_cost.pairs.append((idle_cost.measure(ours), idle_cost.measure(theirs)))
            memory.pairs.append((ours.max_rss_kb / 1024, theirs.max_rss_kb / 1024))
        print(f'measured {idle_cost.name}', file=sys.stderr)

        # Last, as UPower stays slow from now on.
        bus.silence_display_device()
        apply_ms = statistics.median(
            apply_latency([dialogs / 'bench_program_dialog', 'apply', str(APPLY_PRESSES)], environment, bus)
            for _ in range(arguments.runs))
        print('measured Apply latency', file=sys.stderr)

        probe_ns = benchmark_median(build / 'bench' / 'probe' / 'bench_probe', 'BM_ActivityTimerProc', arguments.runs)
        settings = build / 'bench' / 'settings' / 'bench_settings'
        small_settings_ns = benchmark_median(settings, 'BM_ReadNineSettings/100', arguments.runs)
        large_settings_ns = benchmark_median(settings, 'BM_ReadNineSettings/1048576', arguments.runs)
        sample_ns = benchmark_median(build / 'bench' / 'perfstats' / 'bench_perfstats', 'BM_SampleThisMachine',
                                     arguments.runs)
        # Alone in a PID namespace the census sees its own 1,000 processes and nothing else.
        census = build / 'bench' / 'perfstats' / 'bench_census'
        alone = private_pid_namespace()
        census_sample_ns = benchmark_median(census, 'BM_SampleThousandRealProcesses', arguments.runs, alone)
        listing_census_ns = benchmark_median(census, 'BM_CensusThousandProcessesAfterANewPid', arguments.runs, alone)
        # Port 445 is for root only, and may be taken on the machine itself.
        private_perfstats = in_private_network([build / 'bench' / 'perfstats' / 'bench_perfstats'])
        private_probe = in_private_network([build / 'bench' / 'probe' / 'bench_probe'])
        network = {}
        if private_perfstats and private_probe:
            for name in ('BM_FileSharingThisMachine', 'BM_FileSharingBusyServer', 'BM_SampleBusyServer',
                         'BM_FileSharingBusyServerAfterAnOpening', 'BM_FileSharingNoServerAfterAnOpening'):
                network[name] = benchmark_counters(private_perfstats, name)
            for name in ('BM_DetectionLatencyNewConnection', 'BM_DetectionLatencyExistingConnection'):
                network[name] = benchmark_counters(private_probe, name)

    print('| figure | Torpora | baseline | ratio (min / median / max) | goal | met |')
    print('|---|---|---|---|---|---|')
    missed = []
    for figure in [*figures, idle_cost, memory]:
        print(figure.row())
        if figure.not_measured is None and not figure.held():
            missed.append(figure.name)
    print(absolute_row('probe tick (`ActivityTimerProc`, both probes, cached sample)', probe_ns / 1e3, 'µs', 'probe tick µs', missed))
    print(absolute_row('the nine settings read, from a file of 100 bytes', small_settings_ns / 1e6, 'ms',
                       'settings read, small file ms', missed))
    print(absolute_row('the nine settings read, from a file of 1 MiB', large_settings_ns / 1e6, 'ms',
                       'settings read, 1 MiB file ms', missed))
    print(absolute_row('statistics sample (this machine, process census included)', sample_ns / 1e6, 'ms', 'statistics sample ms', missed))
    where = 'a PID namespace of their own' if alone else 'this machine, beside its own'
    print(absolute_row(f'statistics sample (1,000 processes in {where})', census_sample_ns / 1e6, 'ms', 'statistics sample ms', missed))
    print(absolute_row(f'process census (1,000 processes in {where}, a pid handed out since the last)',
                       listing_census_ns / 1e6, 'ms', 'census ms', missed))
    print(absolute_row(f'"Apply" latency, UPower answering after {SILENT_UPOWER_DELAY_S} s '
                       f'(worst of {APPLY_PRESSES} presses)', apply_ms, 'ms', 'Apply latency ms', missed))
    # Title, benchmark, the field quoted (a counter in milliseconds, or the time per iteration), its goal.
    rows = [
        ('file-sharing part of a sample (this machine)', 'BM_FileSharingThisMachine', None, 'file-sharing part ms'),
        ('file-sharing part, listeners on 445 (IPv4, IPv6) and 1,000 other connections',
         'BM_FileSharingBusyServer', None, 'file-sharing part ms'),
        ('file-sharing part, the same, a connection opened since the last sample',
         'BM_FileSharingBusyServerAfterAnOpening', None, 'file-sharing part ms'),
        ('statistics sample, the same server, process census included', 'BM_SampleBusyServer', None, 'file-sharing part ms'),
        ('file-sharing part, 1,000 other connections, nothing on 445, loopback alone, a connection opened since the '
         'last sample', 'BM_FileSharingNoServerAfterAnOpening', None, 'file-sharing part ms'),
        ('detection latency, new connection (median)', 'BM_DetectionLatencyNewConnection', 'median_ms', 'detection latency ms'),
        ('detection latency, new connection (worst of 30)', 'BM_DetectionLatencyNewConnection', 'max_ms', 'detection latency ms'),
        ('detection latency, existing connection (median)', 'BM_DetectionLatencyExistingConnection', 'median_ms',
         'detection latency ms'),
        ('detection latency, existing connection (worst of 30)', 'BM_DetectionLatencyExistingConnection', 'max_ms',
         'detection latency ms'),
    ]
    for title, name, counter, goal in rows:
        entry = network.get(name)
        if entry is None:
            print(f'| {title} | not measured: no private network namespace, or port 445 unavailable | | | | |')
            continue
        if counter:
            value_ms = entry[counter]
        else:
            value_ms = entry['real_time'] * {'ns': 1e-6, 'us': 1e-3, 'ms': 1, 's': 1e3}[entry['time_unit']]
        print(absolute_row(title, value_ms, 'ms', goal, missed))
    print(f'\nMedians of {arguments.runs} runs each; the ratio held to its goal is the median of the pairwise ratios.')
    print('Every goal measured holds.' if not missed else 'Goals missed: ' + '; '.join(missed) + '.')


if __name__ == '__main__':
    main()
