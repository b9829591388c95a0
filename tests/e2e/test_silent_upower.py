#!/usr/bin/python3
"""Runs the settings dialog of Torpora under Xvfb while UPower answers late.

Usage: test_silent_upower.py PATH_OF_TORPORA [unittest arguments]

UPower sends its changes at once but answers questions about its display
device only after 2.5 s. Each change makes the dialog read the power status
again; the dialog must still answer a key at once.
"""

import os
import shutil
import time
import unittest

import dbus
import dbusmock

import test_unattended_run as e2e
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import DISPLAY_DEVICE, TorporaTestCase, tearDownModule
from upower_mock import answer_display_device_after
from x_server import XServer, xdotool

ANSWER_DELAY_S = 2.5
# Long enough for a change to reach the dialog as a notice (300 ms), short of
# the time a read that waits on UPower takes after it.
PRESS_AFTER_CHANGE_S = 0.6
# A key answered at once is answered long before this; one held up by a read
# that waits on UPower is not.
ANSWERED_WITHIN_S = 1.5
# Bounds for what ends by itself within moments, so that a fault cannot hang the suite.
STEP_TIMEOUT_S = 20


@unittest.skipUnless(shutil.which('Xvfb') and shutil.which('xdotool'),
                     'missing package: xvfb or xdotool (scripts/install-deps.sh installs them)')
class SilentUPowerTest(TorporaTestCase):
    # The display as a bare X server gives it; a subclass names a window manager.
    WINDOW_MANAGER = None

    def setUp(self):
        super().setUp()
        self.spawn_logind()
        self.spawn_upower_on_battery()
        self.display = self.enterContext(XServer(self.WINDOW_MANAGER)).name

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


@unittest.skipUnless(shutil.which('openbox') and shutil.which('xprop'),
                     'missing package: openbox or x11-utils (scripts/install-deps.sh installs them)')
class SilentUPowerUnderOpenboxTest(SilentUPowerTest):
    WINDOW_MANAGER = 'openbox'


if __name__ == '__main__':
    e2e.main(__doc__)
