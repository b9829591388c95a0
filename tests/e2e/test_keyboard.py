#!/usr/bin/python3
"""Drives the real dialogs from the keyboard on an X display, without and with a window manager.

Usage: test_keyboard.py PATH_OF_TORPORA [unittest arguments]

Each case types keys into the settings dialog with xdotool and compares what
the run stored in the profile, or watches what the countdown window does. The
display is a private Xvfb; logind and UPower are mocks on a private bus, so
nothing is ever suspended.
"""

import configparser
import os
import shutil
import subprocess
import sys
import time
import unittest
from urllib.parse import unquote

import test_unattended_run as e2e
from test_unattended_run import EXPECTED_CALLS, TorporaTestCase
from x_server import LineReader, XServer

# A single X or xdotool step takes moments; these only keep a broken run from
# hanging the suite.
STEP_TIMEOUT_S = 20

SETTINGS_TITLE = '^Torpora$'
ABOUT_TITLE = '^About$'
COUNTDOWN_TITLE = 'Impending Suspend:'

MISSING = [tool for tool in ('Xvfb', 'xdotool', 'xprop', 'xmessage') if shutil.which(tool) is None]


class XDisplay(XServer):
    """The private X server, with the X clients the cases need."""

    def __init__(self, window_manager=None):
        super().__init__(window_manager)
        self.environment = {'DISPLAY': self.name}

    def run(self, *arguments):
        """Runs an X client to its end and returns what it printed."""
        done = subprocess.run(arguments, env={**os.environ, **self.environment}, capture_output=True, text=True,
                              timeout=STEP_TIMEOUT_S, check=True)
        return done.stdout

    def find_window(self, title, process=None):
        """The first visible window (of the process, if given) whose title matches, waiting for it to appear."""
        owner = ['--pid', str(process.pid)] if process else []
        deadline = time.monotonic() + STEP_TIMEOUT_S
        while True:
            # A window that goes away while xdotool looks at it (a closed window's frame,
            # still being torn down by a busy window manager) ends the search with an X error.
            search = subprocess.run(['xdotool', 'search', '--all', '--onlyvisible', *owner, '--name', title],
                                    env={**os.environ, **self.environment}, capture_output=True, text=True,
                                    timeout=STEP_TIMEOUT_S)
            if search.returncode == 0 and search.stdout.split():
                return search.stdout.split()[0]
            if time.monotonic() > deadline:
                raise AssertionError(f'no visible window named {title!r}: {search.stderr.strip()}')
            time.sleep(0.1)

    def wait_for_property(self, window, name, accept, timeout=STEP_TIMEOUT_S):
        """Whether a window property takes a value that accept() takes, within the timeout."""
        target = ['-root'] if window == '-root' else ['-id', window]
        # xprop buffers what it prints into a pipe; stdbuf makes it pass on each line.
        with subprocess.Popen(['stdbuf', '-oL', 'xprop', *target, '-spy', name],
                              env={**os.environ, **self.environment},
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as spy:
            try:
                lines = LineReader(spy.stdout.fileno())
                deadline = time.monotonic() + timeout
                while (line := lines.next(deadline)) is not None:
                    if accept(line):
                        return True
                return False
            finally:
                spy.kill()
                spy.wait(timeout=STEP_TIMEOUT_S)

    def focus(self, window, managed):
        if managed:
            self.run('xdotool', 'windowactivate', '--sync', window)
        else:
            self.run('xdotool', 'windowfocus', '--sync', window)

    def keys(self, *keys):
        self.run('xdotool', 'key', '--delay', '40', *keys)


def stored_settings(profile):
    """The settings a run left in its profile, by their names."""
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(profile)
    return {unquote(name): int(value) for name, value in parser['Settings'].items()}


# Settings before each case, over the defaults of a first run.
FIRST_RUN = {'Grace Period': 10, 'Mains Enable': 1, 'Battery Enable': 1, 'Mains Mode': 1, 'Battery Mode': 1,
             'Mains Nice': 0, 'Battery Nice': 0, 'DOS Box': 1, 'Net Activity': 1}

# Keys typed into the settings dialog, from its first control, and what the run then stored.
# Each ends with "Suspend" (Return) or "&Apply" and Escape.
KEY_CASES = [
    ('radio buttons do not bend the tab order',
     {}, 'space Tab Tab space Tab Down Tab 0 Tab space Tab Return',
     {'Mains Enable': 0, 'Battery Nice': 1, 'Grace Period': 0, 'DOS Box': 0}),
    # "&Apply" stores a probe switched off by 2 as 1, which shows that it ran.
    ('a mnemonic followed at once by Escape has pressed its button',
     {'Net Activity': 2}, 'alt+a Escape',
     {'Net Activity': 1}),
    ('tab into a group lands on its checked button',
     {'Net Activity': 2}, 'Tab space alt+a Escape',
     {'Net Activity': 1}),
    ('shift+tab into a group lands on its checked button',
     {'Mains Nice': 1, 'Net Activity': 2}, 'Tab Tab Tab shift+Tab Up alt+a Escape',
     {'Mains Nice': 0, 'Net Activity': 1}),
]


class KeyboardCases:
    """The cases, run on the display of the concrete class."""

    window_manager = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.display = XDisplay(cls.window_manager)
        cls.extra_environment = {**cls.display.environment, 'QT_QPA_PLATFORM': 'xcb'}

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        # On battery, so that the battery column is in use and "Suspend" suspends from it.
        self.spawn_upower_on_battery()
        self.spawn_logind()

    def open_window(self, title, process):
        window = self.display.find_window(title, process)
        self.display.focus(window, self.window_manager is not None)
        return window

    def finish(self, process):
        try:
            stdout, stderr = process.communicate(timeout=STEP_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.fail('Torpora did not end after the keys')
        return subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)

    def test_keys_store_what_the_user_meant(self):
        for name, before, keys, changed in KEY_CASES:
            with self.subTest(name):
                settings = {**FIRST_RUN, **before}
                self.clear_calls()
                with self.started_torpora((), **{key.replace(' ', '_'): value
                                                 for key, value in settings.items()}) as process:
                    self.open_window(SETTINGS_TITLE, process)
                    self.display.keys(*keys.split())
                    run = self.finish(process)
                    stored = stored_settings(process.profile)
                self.assertRun(run, 0)
                self.assertEqual(stored, {**settings, **changed})

    def test_keys_suspend_with_the_settings_typed(self):
        # The first case ends with "Suspend" on battery: just do it, to disk, at once.
        with self.started_torpora((), **{key.replace(' ', '_'): value for key, value in FIRST_RUN.items()}) as process:
            self.open_window(SETTINGS_TITLE, process)
            self.display.keys(*KEY_CASES[0][2].split())
            self.assertRun(self.finish(process), 0)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(1, 1)])

    def test_shift_f10_opens_the_context_menu(self):
        # The menu's last item opens the About box.
        with self.started_torpora((), Grace_Period=10) as process:
            self.open_window(SETTINGS_TITLE, process)
            self.display.keys('shift+F10', 'Up', 'Return')
            about = self.display.find_window(ABOUT_TITLE, process)
            self.display.focus(about, self.window_manager is not None)
            self.display.keys('Escape')
            self.open_window(SETTINGS_TITLE, process)
            self.display.keys('Escape')
            self.assertRun(self.finish(process), 0)
        self.assertEqual(self.sleep_calls(), [])

    def test_countdown_caption_flashes_while_in_front(self):
        with self.started_torpora(('/run',), Grace_Period=30) as process:
            countdown = self.open_window(COUNTDOWN_TITLE, process)
            plain = f'"{COUNTDOWN_TITLE}"'
            # Inverted on the odd counts, restored on the even ones.
            self.assertTrue(self.display.wait_for_property(
                countdown, '_NET_WM_NAME', lambda value: COUNTDOWN_TITLE in value and plain not in value),
                'the caption was never inverted')
            self.assertTrue(self.display.wait_for_property(
                countdown, '_NET_WM_NAME', lambda value: value.rstrip().endswith(plain)),
                'the caption was never restored')
            self.display.keys('Escape')
            self.assertRun(self.finish(process), 0)
        self.assertEqual(self.sleep_calls(), [])


@unittest.skipIf(MISSING, f'missing package: the one of {", ".join(MISSING)} (scripts/install-deps.sh installs them)')
class WithoutWindowManagerTest(KeyboardCases, TorporaTestCase):
    pass


@unittest.skipIf(MISSING or shutil.which('openbox') is None,
                 'missing package: openbox or the X tools (scripts/install-deps.sh installs them)')
class WithOpenboxTest(KeyboardCases, TorporaTestCase):
    window_manager = 'openbox'

    def test_countdown_behind_another_window_asks_for_attention(self):
        with self.started_torpora(('/run',), Grace_Period=30) as process:
            countdown = self.display.find_window(COUNTDOWN_TITLE, process)
            with subprocess.Popen(['xmessage', '-title', 'torpora-e2e-other', 'another window'],
                                  env={**os.environ, **self.display.environment},
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as other:
                try:
                    self.display.focus(self.display.find_window('^torpora-e2e-other$'), managed=True)
                    self.assertTrue(self.display.wait_for_property(
                        countdown, '_NET_WM_STATE', lambda value: '_NET_WM_STATE_DEMANDS_ATTENTION' in value),
                        'the countdown behind another window did not ask for attention')
                finally:
                    other.kill()
                    other.wait(timeout=STEP_TIMEOUT_S)
            self.open_window(COUNTDOWN_TITLE, process)
            self.display.keys('Escape')
            self.assertRun(self.finish(process), 0)
        self.assertEqual(self.sleep_calls(), [])


tearDownModule = e2e.tearDownModule

if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    e2e.TORPORA = sys.argv.pop(1)
    unittest.main()
