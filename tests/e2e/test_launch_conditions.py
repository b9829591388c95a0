#!/usr/bin/python3
"""Runs Torpora as launchers really start it: standard streams closed, output
that goes away, too few processes or file descriptors allowed.

Usage: test_launch_conditions.py PATH_OF_TORPORA [unittest arguments]
"""

import contextlib
import fcntl
import os
import resource
import shutil
import subprocess
import time
import unittest
from pathlib import Path

import test_unattended_run as e2e
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import EXPECTED_CALLS, NOT_SUSPENDED, RUN_TIMEOUT_S, TorporaTestCase, running, tearDownModule
from x_server import XServer

# A run that ends by itself does so within moments; one that hangs reaches this.
PROMPT_END_S = 20
STEP_TIMEOUT_S = 10
FIRST_COUNTDOWN_LINE = b'P.C. suspending in 2 seconds. Press to quit.\n'
NO_THREAD = NOT_SUSPENDED + 'No new thread can be started'
TOO_FEW_DESCRIPTORS = 'could not be tried: too few file descriptors are free'
NO_FORK = 'the display named in DISPLAY could not be tried: no new process can be started'


def closing(streams):
    """A command line that starts Torpora with the given shell redirections, e.g. '<&- >&-'."""
    return ['/bin/sh', '-c', f'exec "$0" "$@" {streams}', e2e.TORPORA]


@contextlib.contextmanager
def x_server():
    for tool in ('Xvfb', 'xdotool'):
        if not shutil.which(tool):
            raise unittest.SkipTest(f'needs {tool} (packages xvfb and xdotool)')
    try:
        server = XServer()
    except RuntimeError as error:
        raise unittest.SkipTest(str(error))
    with server:
        yield server


def wait_for(predicate, what, timeout=STEP_TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while not (found := predicate()):
        if time.monotonic() > deadline:
            raise AssertionError(f'no {what} within {timeout} s')
        time.sleep(0.05)
    return found


@contextlib.contextmanager
def unused_uid():
    """A user id that no process runs as, so that a process limit counts only the run's own.

    It is held by a lock file while in use: another suite run beside this one
    would otherwise choose the same id, and its processes would count against
    this run's limit.
    """
    in_use = set()
    for status in Path('/proc').glob('[0-9]*/status'):
        with contextlib.suppress(OSError):
            for line in status.read_text().splitlines():
                if line.startswith('Uid:'):
                    in_use.update(int(uid) for uid in line.split()[1:])
    for uid in range(61000, 62000):
        if uid in in_use:
            continue
        with open(f'/tmp/torpora-test-uid-{uid}.lock', 'a', encoding='utf-8') as lock:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                continue
            yield uid
            return
    raise AssertionError('no unused user id between 61000 and 62000')


def sanitized(executable):
    """Whether the executable was built with a sanitizer (TORPORA_SANITIZE)."""
    libraries = subprocess.run(['ldd', executable], capture_output=True, text=True, timeout=STEP_TIMEOUT_S).stdout
    return 'libasan' in libraries or 'libubsan' in libraries


class ClosedStreamsTest(TorporaTestCase):
    """A launcher that starts the program with standard streams closed."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def test_run_with_every_stream_closed_suspends(self):
        # A countdown line is the first thing written to standard error.
        with self.torpora_environment(Grace_Period=1, Mains_Mode=0, Mains_Nice=1) as environment:
            run = subprocess.run(closing('<&- >&- 2>&-') + ['/run'], env=environment, timeout=RUN_TIMEOUT_S)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])

    def test_dialog_with_standard_error_closed_saves(self):
        with x_server() as display, self.torpora_environment() as environment:
            environment['DISPLAY'] = display.name
            # A save writes every value, so one that was missing shows that it happened.
            self.profile.write_text('[Settings]\nGrace%20Period=25\n')
            with running(closing('2>&-'), env=environment, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL) as process:
                search = ['search', '--onlyvisible', '--name', '^Torpora$']
                dialog = wait_for(lambda: display.xdotool(*search, check=False), 'settings dialog')[0]
                stored = self.profile.read_bytes()
                display.xdotool('windowfocus', '--sync', dialog)
                display.xdotool('key', '--clearmodifiers', 'alt+a')
                wait_for(lambda: self.profile.read_bytes() != stored, 'save')
                display.xdotool('key', '--clearmodifiers', 'Escape')
                self.assertEqual(process.wait(timeout=STEP_TIMEOUT_S), 0)
            saved = self.profile.read_text()
            self.assertIn('Grace%20Period=25', saved)
            self.assertIn('Net%20Activity=1', saved)


class LostOutputTest(TorporaTestCase):
    """Output that goes nowhere: a pipe whose reader has gone, a full device."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def test_countdown_goes_on_when_its_reader_has_gone(self):
        # As `Torpora /run 2>&1 | head -c 1`.
        with self.torpora_environment(Grace_Period=2, Mains_Mode=0, Mains_Nice=1) as environment:
            read_end, write_end = os.pipe()
            with running([e2e.TORPORA, '/run'], env=environment, stdin=subprocess.DEVNULL, stdout=write_end,
                         stderr=write_end) as process:
                os.close(write_end)
                self.assertEqual(os.read(read_end, 1), FIRST_COUNTDOWN_LINE[:1])
                os.close(read_end)
                self.assertEqual(process.wait(timeout=RUN_TIMEOUT_S), 0)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])

    def test_answer_that_cannot_be_written_fails(self):
        for argument in ('--help', '--version'):
            with self.subTest(argument), open('/dev/full', 'wb') as full:
                run = subprocess.run([e2e.TORPORA, argument], stdin=subprocess.DEVNULL, stdout=full,
                                     stderr=subprocess.PIPE, text=True, timeout=RUN_TIMEOUT_S)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stderr, 'Torpora: cannot write to standard output: No space left on device\n')


class LimitsTest(TorporaTestCase):
    """Too few processes or file descriptors allowed: the run ends by itself and says why."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def run_limited(self, arguments, environment, limits, as_user=False):
        options = {}
        if as_user:
            # Root is not held to the process limit: run as a user of no one.
            if os.geteuid() != 0:
                self.skipTest('only root can start a run as another user')
            uid = self.enterContext(unused_uid())
            options = {'user': uid, 'group': uid, 'extra_groups': []}
            config_home = Path(environment['XDG_CONFIG_HOME'])
            config_home.chmod(0o755)
            (config_home / 'Ostrelle').chmod(0o755)
            environment['HOME'] = str(config_home)

        # The leak checker of a sanitizer build needs a thread and descriptors of its own at exit.
        environment['ASAN_OPTIONS'] = ':'.join(filter(None, [os.environ.get('ASAN_OPTIONS'), 'detect_leaks=0']))

        def limit():
            for which, value in limits:
                resource.setrlimit(which, (value, value))

        return subprocess.run([e2e.TORPORA, *arguments], env=environment, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, preexec_fn=limit, timeout=PROMPT_END_S, **options)

    def test_no_thread_to_be_had(self):
        cases = [
            ('console', False),
            ('display whose probe cannot be forked', True),
        ]
        for name, with_display in cases:
            with self.subTest(name), contextlib.ExitStack() as stack:
                environment = stack.enter_context(self.torpora_environment(Mains_Mode=0, Mains_Nice=1))
                if with_display:
                    environment['DISPLAY'] = stack.enter_context(x_server()).name
                run = self.run_limited(['/run'], environment, [(resource.RLIMIT_NPROC, 1)], as_user=True)
                self.assertRun(run, 6, stderr_has=NO_THREAD)
                self.assertEqual(self.sleep_calls(), [])
                # The run ends before a window, so before the display is tried: a
                # failed fork is never taken for a display that cannot be used.
                self.assertNotIn('cannot be used', run.stderr)

    def test_thread_that_qt_cannot_start(self):
        # The program's own check finds room for a process; the thread Qt's D-Bus starts next is refused.
        library = os.environ.get('TORPORA_THREAD_LIMIT_LIBRARY')
        if not library:
            self.skipTest('TORPORA_THREAD_LIMIT_LIBRARY names no library (ctest sets it)')
        with self.torpora_environment(Mains_Mode=0, Mains_Nice=1) as environment:
            environment.update({'LD_PRELOAD': library, 'TORPORA_TEST_THREADS': '0'})
            # A sanitizer's runtime would want to come before the preloaded library.
            environment['ASAN_OPTIONS'] = ':'.join(
                filter(None, [os.environ.get('ASAN_OPTIONS'), 'detect_leaks=0', 'verify_asan_link_order=0']))
            run = subprocess.run([e2e.TORPORA, '/run'], env=environment, stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=PROMPT_END_S)
        self.assertRun(run, 6, stderr_has=NO_THREAD)
        self.assertEqual(self.sleep_calls(), [])

    def test_display_probe_that_cannot_be_forked(self):
        # Two processes allowed: the program and its bus thread, and none for the display's probe.
        with self.torpora_environment() as environment, x_server() as display:
            environment['DISPLAY'] = display.name
            run = self.run_limited([], environment, [(resource.RLIMIT_NPROC, 2)], as_user=True)
            self.assertRun(run, 5, stderr_has=NO_FORK)
            self.assertNotIn('cannot be used', run.stderr)

    def test_too_few_descriptors_for_a_display(self):
        if sanitized(e2e.TORPORA):
            # Its memory checks open a pipe each, and take a descriptor away for a false report.
            self.skipTest('a sanitizer build needs descriptors of its own')
        with x_server() as display:
            cases = [
                # arguments, status, calls, what is said; a run that shows no window never tries the display
                ([], 5, [], TOO_FEW_DESCRIPTORS),
                (['/run'], 0, EXPECTED_CALLS[(0, 1)], None),
            ]
            for arguments, status, calls, said in cases:
                with self.subTest(arguments=arguments), self.torpora_environment(Mains_Mode=0,
                                                                                 Mains_Nice=1) as environment:
                    self.clear_calls()
                    environment['DISPLAY'] = display.name
                    run = self.run_limited(arguments, environment, [(resource.RLIMIT_NOFILE, 8)])
                    self.assertRun(run, status, stderr_has=said)
                    if said is None:
                        self.assertEqual(run.stderr, '')
                    self.assertEqual(self.sleep_calls(), calls)
                    self.assertEqual(display.xdotool('search', '--name', '^Torpora$', check=False), [])


if __name__ == '__main__':
    e2e.main(__doc__)
