#!/usr/bin/python3
"""Runs Torpora where unattended runs are started: stale displays, terminals, jobs, nohup.

Usage: test_where_it_runs.py PATH_OF_TORPORA [unittest arguments]
"""

import contextlib
import os
import pty
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import test_unattended_run as e2e
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import EXPECTED_CALLS, RUN_TIMEOUT_S, TorporaTestCase, running, tearDownModule
from x_server import XServer, unused_display

NO_DISPLAY_NOTICE = 'cannot be used; going on without a display.'
DIALOG_NEEDS_DISPLAY = 'Torpora: the settings dialog needs a display.'
# What the intermediate process of a background job exits with when the job was stopped.
JOB_STOPPED = 99


# Runs the command that follows in a network namespace of its own, where packets
# to 10.9.9.0/24 go out and nothing ever answers them.
UNANSWERED_NETWORK = ['unshare', '--net', '--', 'sh', '-c',
                      'ip link set lo up && ip route add 10.9.9.0/24 dev lo && exec "$0" "$@"']


def unanswered_network():
    """The command prefix of UNANSWERED_NETWORK, or a reason why it cannot be had here."""
    try:
        check = subprocess.run([*UNANSWERED_NETWORK, 'true'], capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
    except FileNotFoundError as missing:
        return None, f'{missing.filename} is missing'
    if check.returncode != 0:
        return None, f'no private network namespace here (root needed): {check.stderr.strip()}'
    return UNANSWERED_NETWORK, ''


class UnusableDisplayTest(TorporaTestCase):
    """A display named in the environment that cannot be used: the run goes on without one."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()
        self.runtime_dir = tempfile.mkdtemp(prefix='torpora-runtime-')
        self.addCleanup(shutil.rmtree, self.runtime_dir, ignore_errors=True)

    def run_with(self, arguments, changes, prefix=(), unset=(), **settings):
        with self.torpora_environment(**settings) as environment:
            environment['XDG_RUNTIME_DIR'] = self.runtime_dir
            environment.update(changes)
            for name in unset:
                environment.pop(name, None)
            return subprocess.run([*prefix, e2e.TORPORA, *arguments], env=environment, stdin=subprocess.DEVNULL,
                                  capture_output=True, text=True, timeout=RUN_TIMEOUT_S)

    def silent_x_server(self):
        """A TCP port that takes connections and never answers, as a hung or far-away X server does."""
        for number in range(150, 250):
            server = socket.socket()
            try:
                server.bind(('127.0.0.1', 6000 + number))
            except OSError:
                server.close()
                continue
            server.listen(8)
            self.addCleanup(server.close)
            return f'127.0.0.1:{number}'
        self.skipTest('no free X display port on 127.0.0.1')

    def test_runs_as_without_a_display(self):
        here = ((), '')
        no_x_server = self.enterContext(unused_display())
        cases = [
            ('no X server', {'DISPLAY': no_x_server}, here),
            ('X server that never answers', {'DISPLAY': self.silent_x_server()}, here),
            ('X host that does not answer', {'DISPLAY': '10.9.9.2:0'}, unanswered_network()),
            ('no Wayland compositor', {'WAYLAND_DISPLAY': 'wayland-9'}, here),
            ('xcb asked for without DISPLAY', {'QT_QPA_PLATFORM': 'xcb'}, here),
            ('xcb asked for, no X server', {'QT_QPA_PLATFORM': 'xcb', 'DISPLAY': no_x_server}, here),
            ('wayland asked for, no compositor', {'QT_QPA_PLATFORM': 'wayland'}, here),
        ]
        for name, changes, (prefix, why_not) in cases:
            with self.subTest(name):
                if prefix is None:
                    self.skipTest(why_not)
                self.clear_calls()
                run = self.run_with(['/run'], changes, prefix, Mains_Mode=0, Mains_Nice=1)
                self.assertRun(run, 0)
                # A run that shows nothing does not look for a display.
                self.assertEqual(run.stderr.count(NO_DISPLAY_NOTICE), 0, run.stderr)
                self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])
                dialog = self.run_with([], changes, prefix)
                self.assertRun(dialog, 5, stderr_has=DIALOG_NEEDS_DISPLAY)
                self.assertEqual(dialog.stderr.count(NO_DISPLAY_NOTICE), 1, dialog.stderr)

    def test_notice_names_a_runtime_directory_that_is_not_set(self):
        cases = [
            ({'QT_QPA_PLATFORM': 'wayland', 'WAYLAND_DISPLAY': 'wayland-1'}, 'WAYLAND_DISPLAY'),
            ({'QT_QPA_PLATFORM': 'wayland'}, 'QT_QPA_PLATFORM'),
        ]
        for changes, named in cases:
            with self.subTest(named=named):
                # The dialog wants a window, so the display is tried.
                run = self.run_with([], changes, unset=('XDG_RUNTIME_DIR',))
                self.assertRun(run, 5, stderr_has=DIALOG_NEEDS_DISPLAY)
                self.assertIn(f'Torpora: the display named in {named} cannot be used (XDG_RUNTIME_DIR, '
                              'where the Wayland socket is looked for, is not set); going on without a '
                              'display.\n', run.stderr)

    def test_offscreen_still_counts_as_a_display(self):
        run = self.run_with(['/run'], {'QT_QPA_PLATFORM': 'offscreen'}, Mains_Mode=0, Mains_Nice=1)
        self.assertRun(run, 0)
        self.assertEqual(run.stderr, '')
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])


class InformationTest(TorporaTestCase):
    """--help and --version answer on standard output; every other command line is the program's."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def test_command_lines(self):
        cases = [
            (['--help'], 0, 'Usage: Torpora [/run]\n', []),
            (['-h'], 0, 'Usage: Torpora [/run]\n', []),
            (['--version'], 0, 'Torpora 1.07\n', []),
            (['--help', '/run'], 0, '', EXPECTED_CALLS[(0, 1)]),
            (['/run', '--version'], 5, '', []),
        ]
        for arguments, status, stdout_starts, calls in cases:
            with self.subTest(arguments=arguments):
                self.clear_calls()
                run = self.run_torpora(arguments, Mains_Mode=0, Mains_Nice=1)
                self.assertRun(run, status)
                self.assertTrue(run.stdout.startswith(stdout_starts), run.stdout)
                self.assertEqual(self.sleep_calls(), calls)

    def test_help_names_the_statuses_and_the_settings_file(self):
        with self.torpora_environment() as environment:
            run = subprocess.run([e2e.TORPORA, '--help'], env=environment, capture_output=True, text=True,
                                 timeout=RUN_TIMEOUT_S)
            settings_file = os.path.join(environment['XDG_CONFIG_HOME'], 'Ostrelle', 'Torpora.ini')
        self.assertEqual(run.returncode, 0)
        self.assertIn(settings_file, run.stdout)
        for status in ('0', '1', '2', '3', '4', '5', '6', '101'):
            self.assertRegex(run.stdout, rf'\n  {status} +\S')


@contextlib.contextmanager
def xvfb():
    """A private X server; yields its DISPLAY."""
    if not shutil.which('Xvfb'):
        raise unittest.SkipTest('missing package: xvfb (scripts/install-deps.sh installs it)')
    try:
        server = XServer()
    except RuntimeError as error:
        raise unittest.SkipTest(str(error))
    with server:
        yield server.name


class WindowClassTest(TorporaTestCase):
    """On X the windows carry the class of the desktop entry, torpora, under either command."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()
        for tool in ('xdotool', 'xprop'):
            if not shutil.which(tool):
                self.skipTest(f'{tool} is not installed (scripts/install-deps.sh installs it)')

    def test_countdown_window_class(self):
        for command, instance in (('Torpora', 'Torpora'), ('torpora', 'torpora')):
            with self.subTest(command=command), xvfb() as display:
                executable = os.path.join(os.path.dirname(e2e.TORPORA), command)
                with self.torpora_environment(Grace_Period=30, Mains_Mode=0, Mains_Nice=1) as environment:
                    environment['DISPLAY'] = display
                    with running([executable, '/run'], env=environment, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as process:
                        x = {**os.environ, 'DISPLAY': display}
                        window = subprocess.run(['xdotool', 'search', '--sync', '--name', '^Impending Suspend:$'],
                                                env=x, capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
                        self.assertEqual(window.returncode, 0, window.stderr)
                        wm_class = subprocess.run(['xprop', '-id', window.stdout.split()[0], 'WM_CLASS'], env=x,
                                                  capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
                        process.kill()
                self.assertEqual(wm_class.stdout, f'WM_CLASS(STRING) = "{instance}", "torpora"\n')


class OnXvfbTestCase(TorporaTestCase):
    """Runs on mains beside logind, with a private X server for the class as self.display."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.display_context = xvfb()
        cls.display = cls.display_context.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.display_context.__exit__(None, None, None)
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()


class GuiLibrariesTest(OnXvfbTestCase):
    """Qt's GUI libraries are loaded only for a run that shows a window."""

    GUI_LIBRARIES = ('libQt6Gui.so', 'libQt6Widgets.so')

    def libraries_loaded(self, arguments, **settings):
        """The run's status and the shared objects the dynamic loader opened for it, as LD_DEBUG lists them."""
        with tempfile.TemporaryDirectory(prefix='torpora-ld-') as scratch, \
                self.torpora_environment(**settings) as environment:
            environment.update(DISPLAY=self.display, LD_DEBUG='files', LD_DEBUG_OUTPUT=os.path.join(scratch, 'ld'))
            run = subprocess.run([e2e.TORPORA, *arguments], env=environment, stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
            opened = ''.join(Path(scratch, name).read_text(errors='replace') for name in os.listdir(scratch))
        return run, sorted({line.split('file=')[1].split()[0] for line in opened.splitlines() if 'file=' in line})

    def test_gui_only_with_a_window(self):
        cases = [
            ('mains suspending off', ['/run'], {'Mains_Enable': 0}, False),
            ('suspending at once', ['/run'], {'Mains_Mode': 0, 'Mains_Nice': 1}, False),
            ('a countdown on the display', ['/run'], {'Grace_Period': 1, 'Mains_Mode': 0, 'Mains_Nice': 1}, True),
        ]
        for name, arguments, settings, window in cases:
            with self.subTest(name):
                run, libraries = self.libraries_loaded(arguments, **settings)
                self.assertRun(run, 0)
                self.assertTrue(libraries, 'LD_DEBUG listed nothing')
                gui = [library for library in libraries if library.startswith(self.GUI_LIBRARIES)]
                self.assertEqual(bool(gui), window, libraries)


class QtOptionsTest(OnXvfbTestCase):
    """Qt's own options on the command line change nothing."""

    def setUp(self):
        super().setUp()
        if not shutil.which('xdotool'):
            self.skipTest('missing package: xdotool (scripts/install-deps.sh installs it)')

    def test_options_are_ignored(self):
        cases = [
            (['-display', self.enterContext(unused_display()), '/run'], 0),
            (['-platform', 'offscreen', '/run'], 2),
        ]
        for arguments, grace_period in cases:
            with self.subTest(arguments=arguments):
                self.clear_calls()
                with self.torpora_environment(Grace_Period=grace_period, Mains_Mode=0, Mains_Nice=1) as environment:
                    environment['DISPLAY'] = self.display
                    with running([e2e.TORPORA, *arguments], env=environment, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) as process:
                        if grace_period:
                            # The countdown shows on the display, under its own title.
                            search = subprocess.run(['xdotool', 'search', '--sync', '--name', '^Impending Suspend:$'],
                                                    env={**os.environ, 'DISPLAY': self.display}, capture_output=True,
                                                    text=True, timeout=RUN_TIMEOUT_S)
                            self.assertEqual(search.returncode, 0, search.stderr)
                        _, stderr = process.communicate(timeout=RUN_TIMEOUT_S)
                self.assertEqual(process.returncode, 0, stderr)
                self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])

    def test_reverse_does_not_mirror_the_dialog(self):
        if not shutil.which('import'):
            self.skipTest('missing package: imagemagick (scripts/install-deps.sh installs it)')
        plain = self.lower_part_of_the_dialog([])
        self.assertTrue(self.lower_part_of_the_dialog(['-reverse']) == plain, 'the dialog is laid out otherwise')

    def lower_part_of_the_dialog(self, arguments):
        """The settings dialog's lower part as shown, where nothing moves: grace period, probes, buttons."""
        display = {**os.environ, 'DISPLAY': self.display}
        with self.torpora_environment() as environment:
            environment['DISPLAY'] = self.display
            with running([e2e.TORPORA, *arguments], env=environment, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
                window = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name', '^Torpora$'],
                                        env=display, capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
                self.assertEqual(window.returncode, 0, window.stderr)
                window_id = window.stdout.split()[0]
                # Painting follows the mapping: take the picture once two in a row agree.
                deadline = time.monotonic() + RUN_TIMEOUT_S
                previous = None
                while time.monotonic() < deadline:
                    picture = subprocess.run(
                        ['import', '-window', window_id, '-gravity', 'South', '-crop', '100%x35%+0+0', 'rgb:-'],
                        env=display, capture_output=True, timeout=RUN_TIMEOUT_S).stdout
                    if picture and picture == previous:
                        return picture
                    previous = picture
                self.fail('the dialog did not settle')


class Terminal:
    """Torpora in a session of its own on a pseudo-terminal, in the foreground or as a background job."""

    def __init__(self, arguments, environment, background=False):
        self.output = b''
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            try:
                if background:
                    self.run_as_background_job(arguments, environment)
                os.execve(e2e.TORPORA, [e2e.TORPORA, *arguments], environment)
            finally:
                os._exit(127)

    @staticmethod
    def run_as_background_job(arguments, environment):
        # The session leader keeps the terminal's foreground; the job gets a group of its own.
        job = os.fork()
        if job == 0:
            os.setpgid(0, 0)
            os.execve(e2e.TORPORA, [e2e.TORPORA, *arguments], environment)
        os.setpgid(job, job)

        def to_foreground(*_):
            # As a shell's fg does: hand the job the terminal, then let it go on.
            signal.signal(signal.SIGTTOU, signal.SIG_IGN)
            os.tcsetpgrp(0, job)
            os.kill(job, signal.SIGCONT)
        signal.signal(signal.SIGUSR1, to_foreground)
        _, status = os.waitpid(job, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            os.kill(job, signal.SIGKILL)
            os._exit(JOB_STOPPED)
        os._exit(os.waitstatus_to_exitcode(status) & 0xFF)

    def read_until(self, text, timeout=RUN_TIMEOUT_S):
        deadline = time.monotonic() + timeout
        while text.encode() not in self.output:
            left = deadline - time.monotonic()
            if left <= 0 or not self.read_some(left):
                raise AssertionError(f'{text!r} did not show; the terminal showed {self.output!r}')

    def read_some(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 4096)
        except OSError:
            return False
        self.output += chunk
        return bool(chunk)

    def bring_job_to_foreground(self):
        os.kill(self.pid, signal.SIGUSR1)

    def type(self, keys):
        os.write(self.master, keys)

    def wait(self, timeout=RUN_TIMEOUT_S):
        """The exit status, reading the terminal meanwhile so that the program is never held up writing."""
        deadline = time.monotonic() + timeout
        while True:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
                raise AssertionError(f'still running; the terminal showed {self.output!r}')
            self.read_some(0.1)

    def close(self):
        with contextlib.suppress(ChildProcessError, ProcessLookupError):
            if os.waitpid(self.pid, os.WNOHANG)[0] == 0:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
        os.close(self.master)


class TerminalCountdownTest(TorporaTestCase):
    """The countdown on a terminal: the keys that cancel it, and what does not."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    @contextlib.contextmanager
    def terminal(self, background=False, **settings):
        with self.torpora_environment(Mains_Mode=0, Mains_Nice=1, **settings) as environment:
            terminal = Terminal(['/run'], environment, background)
            try:
                yield terminal
            finally:
                terminal.close()

    def test_keys(self):
        cases = [
            ('Enter', b'\n', 0, []),
            ('Ctrl-C', b'\x03', 0, []),
            ('Ctrl-D, then Enter', b'\x04\n', 0, []),
            ('Ctrl-D alone', b'\x04', 0, EXPECTED_CALLS[(0, 1)]),
        ]
        for name, keys, status, calls in cases:
            with self.subTest(name):
                self.clear_calls()
                with self.terminal(Grace_Period=2) as terminal:
                    terminal.read_until('suspending in 2 seconds')
                    terminal.type(keys)
                    self.assertEqual(terminal.wait(), status, terminal.output)
                self.assertEqual(self.sleep_calls(), calls)
                self.assertIn(b'P.C. suspending in 2 seconds. Press Enter or Ctrl+C to quit.', terminal.output)
                if calls:
                    self.assertIn(b'P.C. suspending in 1 second. Press Enter or Ctrl+C to quit.', terminal.output)

    def test_enter_on_a_terminal_that_is_not_the_controlling_one(self):
        # No job control applies to such a terminal, so it is read at once.
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        with self.torpora_environment(Grace_Period=30, Mains_Mode=0, Mains_Nice=1) as environment:
            with running([e2e.TORPORA, '/run'], env=environment, stdin=slave, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, start_new_session=True) as process:
                os.close(slave)
                self.assertIn('suspending in 30 seconds', process.stderr.readline())
                os.write(master, b'\n')
                process.communicate(timeout=RUN_TIMEOUT_S)
        self.assertEqual(process.returncode, 0)
        self.assertEqual(self.sleep_calls(), [])

    def test_background_job(self):
        cases = [
            ('typed at, left in the background', False, EXPECTED_CALLS[(0, 1)]),
            ('typed at, then brought to the foreground', True, []),
        ]
        for name, to_foreground, calls in cases:
            with self.subTest(name):
                self.clear_calls()
                with self.terminal(background=True, Grace_Period=3) as terminal:
                    terminal.read_until('suspending in 3 seconds')
                    # Enter waits in the terminal until the job may read it.
                    terminal.type(b'\n')
                    if to_foreground:
                        terminal.read_until('suspending in 2 seconds')
                        terminal.bring_job_to_foreground()
                    self.assertEqual(terminal.wait(), 0, terminal.output)
                self.assertEqual(self.sleep_calls(), calls)


class IgnoredSignalsTest(TorporaTestCase):
    """A signal ignored by whoever started the run (nohup, a script's background job) stays ignored."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def test_ignored_signal_does_not_cancel(self):
        cases = [
            ('nohup, then a hang-up', ['nohup'], signal.SIGHUP, None),
            ('SIGINT ignored by the parent', [], signal.SIGINT, signal.SIGINT),
        ]
        for name, prefix, sent, ignored in cases:
            with self.subTest(name):
                self.clear_calls()
                ignore = (lambda: signal.signal(ignored, signal.SIG_IGN)) if ignored else None
                with self.torpora_environment(Grace_Period=2, Mains_Mode=0, Mains_Nice=1) as environment:
                    with running([*prefix, e2e.TORPORA, '/run'], env=environment, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                 preexec_fn=ignore) as process:
                        self.assertIn('suspending in 2 seconds', process.stderr.readline())
                        process.send_signal(sent)
                        process.communicate(timeout=RUN_TIMEOUT_S)
                self.assertEqual(process.returncode, 0)
                self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])


if __name__ == '__main__':
    e2e.main(__doc__)
