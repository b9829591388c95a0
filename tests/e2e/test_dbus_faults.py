#!/usr/bin/python3
"""Runs `Torpora /run` against logind and UPower that fail as real ones do.

Usage: test_dbus_faults.py PATH_OF_TORPORA [unittest arguments]

A service goes away while the countdown is open, does not answer before the
program gives up on it, or answers in the wrong types. Nothing may hang or
crash: a power status that cannot be had from UPower comes from sysfs, and a
suspend that logind cannot take is refused with the reason.
"""

import signal

import dbus
import dbusmock

import test_unattended_run as e2e
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import (EXPECTED_CALLS, LOGIND_ABSENT, LOGIND_MANAGER, NOT_SUSPENDED, RUN_TIMEOUT_S,
                                 TorporaTestCase, tearDownModule)

UPOWER_DAEMON = 'org.freedesktop.UPower'
# A call that got no answer in time: the sentence, then QtDBus's words.
CHECK_UNANSWERED = 'systemd-logind did not answer within 5 s. (Did not receive a reply.'
REQUEST_UNANSWERED = 'systemd-logind did not answer within 30 s. (Did not receive a reply.'
ASKING = 'Torpora: The system is being asked to suspend; it may ask for a password.\n'
# Longer than the program waits: UPower 3 s a call, logind's checks 5 s, the sleep request 30 s.
UPOWER_SILENCE_S = 5
LOGIND_CHECK_SILENCE_S = 7
LOGIND_REQUEST_SILENCE_S = 40
FIRST_COUNTDOWN_LINE = 'P.C. suspending in 2 seconds.\n'


def silent_for(seconds, then=''):
    """Body of a mock method that answers only after the caller has given up."""
    return f'time.sleep({seconds}); {then}'


class ServiceGoesAwayTest(TorporaTestCase):
    """A service leaves while the countdown is open, after the power status was read."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.upower_server = self.servers[-1]

    def spawn_logind_server(self):
        self.spawn_logind()
        return self.servers[-1]

    def run_and_stop_during_countdown(self, server, **settings):
        """Runs Torpora with a countdown and ends the server once the countdown shows."""
        with self.started_torpora(Grace_Period=2, **settings) as process:
            self.assertEqual(process.stderr.readline(), FIRST_COUNTDOWN_LINE)
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=e2e.MOCK_STOP_TIMEOUT_S)
            _, stderr = process.communicate(timeout=RUN_TIMEOUT_S)
            return process.returncode, stderr

    def test_logind_gone_refuses_the_suspend(self):
        for nice in (0, 1):
            with self.subTest(nice=nice):
                status, stderr = self.run_and_stop_during_countdown(self.spawn_logind_server(),
                                                                    Mains_Mode=0, Mains_Nice=nice)
                self.assertEqual(status, 6, stderr)
                self.assertIn(NOT_SUSPENDED + LOGIND_ABSENT, stderr)

    def test_upower_gone_keeps_the_status_read(self):
        self.spawn_logind()
        status, stderr = self.run_and_stop_during_countdown(self.upower_server, Mains_Mode=0, Mains_Nice=1)
        self.assertEqual(status, 0, stderr)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])


class UPowerFaultTest(TorporaTestCase):
    """UPower answers too late or in the wrong types: the status comes from sysfs.

    UPower says the machine runs on battery and sysfs decides otherwise here, so
    which source's settings reach logind tells which reader was believed.
    """

    def setUp(self):
        super().setUp()
        self.spawn_logind()
        self.spawn_upower_on_battery()

    def add_upower_method(self, name, out_signature, code):
        self.upower.AddMethod(UPOWER_DAEMON, name, '', out_signature, code, dbus_interface=dbusmock.MOCK_IFACE)

    def test_upower_believed_when_it_answers(self):
        # The fixture itself: without a fault UPower's battery decides.
        self.assertRun(self.run_torpora(Mains_Mode=0, Mains_Nice=1, Battery_Mode=1, Battery_Nice=1), 0)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(1, 1)])

    def move_display_device(self):
        """Takes the display device from where UPower keeps it, so that the daemon is asked where it is."""
        self.upower.RemoveObject(e2e.DISPLAY_DEVICE, dbus_interface=dbusmock.MOCK_IFACE)

    def test_display_device_that_never_answers(self):
        self.move_display_device()
        self.add_upower_method('GetDisplayDevice', 'o', silent_for(
            UPOWER_SILENCE_S, 'ret = "/org/freedesktop/UPower/devices/BAT0"'))
        self.assertSysfsBelieved()

    def test_display_device_path_of_the_wrong_type(self):
        self.move_display_device()
        self.add_upower_method('GetDisplayDevice', 's', 'ret = "/org/freedesktop/UPower/devices/BAT0"')
        self.assertSysfsBelieved()

    def test_on_battery_of_the_wrong_type(self):
        self.upower.Set(UPOWER_DAEMON, 'OnBattery', dbus.String('yes', variant_level=1),
                        dbus_interface=dbus.PROPERTIES_IFACE)
        self.assertSysfsBelieved()


class LogindFaultTest(TorporaTestCase):
    """logind answers the list of inhibitors too late or in the wrong types: no suspend."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def replace_list_inhibitors(self, out_signature, code):
        self.logind.AddMethod(LOGIND_MANAGER, 'ListInhibitors', '', out_signature, code,
                              dbus_interface=dbusmock.MOCK_IFACE)

    def test_check_that_never_answers_refuses(self):
        cases = [
            # method, its answer's signature and value; the countdown it must not wait for
            ('ListInhibitors', 'a(ssssuu)', '[]', 0),
            ('CanSuspend', 's', '"yes"', 30),
        ]
        for method, signature, value, grace_period in cases:
            with self.subTest(method):
                self.clear_calls()
                self.logind.AddMethod(LOGIND_MANAGER, method, '', signature,
                                      silent_for(LOGIND_CHECK_SILENCE_S, f'ret = {value}'),
                                      dbus_interface=dbusmock.MOCK_IFACE)
                run = self.run_torpora(Grace_Period=grace_period, Mains_Mode=0, Mains_Nice=0)
                self.assertRun(run, 6, stderr_has=NOT_SUSPENDED + CHECK_UNANSWERED)
                self.assertNotIn('SuspendWithFlags', [call for call, _ in self.sleep_calls()])
                self.assertNotIn('suspending in', run.stderr)

    def test_request_that_never_answers_refuses_and_says_it_waits(self):
        self.add_logind_method('SuspendWithFlags', 't', silent_for(LOGIND_REQUEST_SILENCE_S))
        with self.started_torpora(Mains_Mode=0, Mains_Nice=1) as process:
            # Said while the request still waits, not only at the end.
            self.assertEqual(process.stderr.readline(), ASKING)
            self.assertIsNone(process.poll())
            _, stderr = process.communicate(timeout=RUN_TIMEOUT_S)
        self.assertEqual(process.returncode, 6, stderr)
        self.assertTrue(stderr.startswith(NOT_SUSPENDED + REQUEST_UNANSWERED), stderr)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])

    def test_list_of_the_wrong_type_refuses(self):
        self.replace_list_inhibitors('as', 'ret = ["sleep"]')
        run = self.run_torpora(Mains_Mode=1, Mains_Nice=0)
        self.assertRun(run, 6, stderr_has=NOT_SUSPENDED + 'logind answered the list of inhibitors with as instead of'
                                                         ' a(ssssuu).')
        self.assertEqual(self.sleep_calls(), [('ListInhibitors', [])])


if __name__ == '__main__':
    e2e.main(__doc__)
