#!/usr/bin/python3
"""Runs the settings dialog of Torpora under Xvfb while UPower answers late.

Usage: test_silent_upower.py PATH_OF_TORPORA [unittest arguments]

UPower sends its changes at once but answers questions about its display
device only after 2.5 s. Each change makes the dialog read the power status
again; the dialog must still answer a key at once.
"""

import contextlib
import os
import select
import shutil
import subprocess
import sys
import time
import unittest

import dbus
import dbusmock

import test_unattended_run as e2e
from test_unattended_run import DISPLAY_DEVICE, TorporaTestCase
from upower_mock import answer_display_device_after

ANSWER_DELAY_S = 2.5
# Long enough for a change to reach the dialog as a notice (300 ms), short of
# the time a read that waits on UPower takes after it.
PRESS_AFTER_CHANGE_S = 0.6
# A key answered at once is answered long before this; one held up by a read
# that waits on UPower is not.
ANSWERED_WITHIN_S = 1.5
# Bounds for what ends by itself within moments, so that a fault cannot hang the suite.
STEP_TIMEOUT_S = 20


@contextlib.contextmanager
def xvfb():
    """A display of its own, on the first free number."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1024x768x24',
                               '-nolisten', 'tcp'], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError('Xvfb gave no display number')
        yield f':{number}'
    finally:
        server.terminate()
        server.wait(timeout=STEP_TIMEOUT_S)


def xdotool(display, *arguments):
    return subprocess.run(['xdotool', *arguments], env=dict(os.environ, DISPLAY=display), check=True,
                          capture_output=True, text=True, timeout=STEP_TIMEOUT_S).stdout.split()


# What openbox's start-up command prints once it manages the display.
MANAGING = 'openbox manages the display'


@contextlib.contextmanager
def window_manager(command, display):
    """openbox, once it manages the display.

    A window mapped while openbox is still starting can be left unmapped and
    unmanaged for good, so nothing is shown before openbox runs the start-up
    command, which it does once it manages the windows there are.
    """
    manager = subprocess.Popen([*command, '--startup', f'echo {MANAGING}'], env=dict(os.environ, DISPLAY=display),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + STEP_TIMEOUT_S
        said = b''
        while MANAGING.encode() not in said:
            ready, _, _ = select.select([manager.stdout], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(manager.stdout.fileno(), 4096) if ready else b''
            if not chunk:
                raise AssertionError(f'{command[0]} did not start managing the display: {said!r}')
            said += chunk
        yield
    finally:
        manager.terminate()
        manager.wait(timeout=STEP_TIMEOUT_S)
        manager.stdout.close()


@unittest.skipUnless(shutil.which('Xvfb') and shutil.which('xdotool'), 'needs Xvfb and xdotool')
class SilentUPowerTest(TorporaTestCase):
    # The display as a bare X server gives it; a subclass names a window manager.
    WINDOW_MANAGER = None

    def setUp(self):
        super().setUp()
        self.spawn_logind()
        self.spawn_upower_on_battery()
        self.display = self.enterContext(xvfb())
        if self.WINDOW_MANAGER:
            self.enterContext(window_manager(self.WINDOW_MANAGER, self.display))

    def press_apply(self, window):
        """Seconds from pressing Alt+A until the settings file is written."""
        before = os.stat(self.profile).st_mtime_ns
        pressed = time.monotonic()
        xdotool(self.display, 'windowfocus', '--sync', window, 'key', 'alt+a')
        while os.stat(self.profile).st_mtime_ns == before:
            self.assertLess(time.monotonic() - pressed, STEP_TIMEOUT_S, 'Apply wrote nothing')
            time.sleep(0.01)
        return time.monotonic() - pressed

    def test_apply_answers_while_upower_is_slow(self):
        with self.started_torpora(arguments=(), display=self.display) as process:
            window = xdotool(self.display, 'search', '--sync', '--onlyvisible', '--name', '^Torpora$')[0]
            self.assertGreater(self.press_apply(window), 0)  # the dialog is up and Apply saves
            answer_display_device_after(self.get_dbus(system_bus=True), ANSWER_DELAY_S)
            for percentage in (59.0, 58.0, 57.0):
                with self.subTest(percentage=percentage):
                    self.upower.SetDeviceProperties(DISPLAY_DEVICE, dbus.Dictionary(
                        {'Percentage': dbus.Double(percentage)}, signature='sv'),
                        dbus_interface=dbusmock.MOCK_IFACE, timeout=STEP_TIMEOUT_S)
                    time.sleep(PRESS_AFTER_CHANGE_S)
                    self.assertLess(self.press_apply(window), ANSWERED_WITHIN_S)
            self.assertIsNone(process.poll(), process.stderr.read() if process.poll() is not None else '')


@unittest.skipUnless(shutil.which('openbox'), 'needs openbox')
class SilentUPowerUnderOpenboxTest(SilentUPowerTest):
    WINDOW_MANAGER = ['openbox', '--sm-disable']


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    e2e.TORPORA = sys.argv.pop(1)
    unittest.main()
