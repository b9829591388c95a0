#!/usr/bin/python3
"""The countdown's desktop notice: a notification server on a private session bus, Torpora under Xvfb.

Usage: test_countdown_notice.py PATH_OF_TORPORA [unittest arguments]
"""

import shutil
import tempfile
import time

import dbus
import dbusmock

import test_unattended_run as e2e
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import EXPECTED_CALLS, RUN_TIMEOUT_S, TorporaTestCase, tearDownModule
from test_where_it_runs import xvfb

NOTIFICATIONS = 'org.freedesktop.Notifications'
NOTIFICATIONS_PATH = '/org/freedesktop/Notifications'
CRITICAL = 2
# How often the server's calls are looked at while waiting for one.
POLL_S = 0.05


class CountdownNoticeTest(TorporaTestCase):
    """While the countdown runs, the desktop shows a critical notice whose "Cancel" cancels."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.start_session_bus()
        # Qt warns on standard error without one.
        cls.runtime_dir = tempfile.mkdtemp(prefix='torpora-runtime-')
        cls.extra_environment = {'XDG_RUNTIME_DIR': cls.runtime_dir}
        cls.display_context = xvfb()
        cls.display = cls.display_context.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.display_context.__exit__(None, None, None)
        shutil.rmtree(cls.runtime_dir, ignore_errors=True)
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def spawn_notification_server(self, notify_code=None):
        server = self.spawn('notification_daemon')
        # The template takes the id as a signed number; the protocol sends it unsigned.
        server.AddMethod(NOTIFICATIONS, 'CloseNotification', 'u', '',
                         'self.EmitSignal("", "NotificationClosed", "uu", [args[0], 1])',
                         dbus_interface=dbusmock.MOCK_IFACE)
        if notify_code:
            server.AddMethod(NOTIFICATIONS, 'Notify', 'susssasa{sv}i', 'u', notify_code,
                             dbus_interface=dbusmock.MOCK_IFACE)
        return server

    @staticmethod
    def calls(server, method):
        return [args for _, name, args in server.GetCalls(dbus_interface=dbusmock.MOCK_IFACE) if name == method]

    def wait_for_call(self, server, method, process):
        """The arguments of the first call of method, once the server has it."""
        deadline = time.monotonic() + RUN_TIMEOUT_S
        while time.monotonic() < deadline and process.poll() is None:
            if calls := self.calls(server, method):
                return calls[0]
            time.sleep(POLL_S)
        self.fail(f'the notification server got no {method} call (status {process.poll()})')

    def countdown(self, grace_period):
        return self.started_torpora(display=self.display, Grace_Period=grace_period, Mains_Mode=0, Mains_Nice=1)

    def assertShown(self, notify, seconds):
        app_name, replaces, _icon, summary, body, actions, hints, _timeout = notify
        self.assertEqual((str(app_name), int(replaces), str(summary)), ('Torpora', 0, 'Impending Suspend:'))
        self.assertEqual(str(body), f'P.C. suspending in {seconds} seconds. Press to quit.')
        self.assertEqual([str(each) for each in actions], ['cancel', 'Cancel'])
        self.assertEqual(int(hints['urgency']), CRITICAL)

    def test_cancel_on_the_notice_cancels(self):
        server = self.spawn_notification_server()
        with self.countdown(30) as process:
            notify = self.wait_for_call(server, 'Notify', process)
            self.assertShown(notify, 30)
            server.EmitSignal(NOTIFICATIONS, 'ActionInvoked', 'us', [dbus.UInt32(1), 'cancel'],
                              dbus_interface=dbusmock.MOCK_IFACE)
            _, stderr = process.communicate(timeout=RUN_TIMEOUT_S)
        self.assertEqual(process.returncode, 0, stderr)
        self.assertEqual(self.sleep_calls(), [])
        self.assertEqual([int(args[0]) for args in self.calls(server, 'CloseNotification')], [1])

    def test_notice_follows_the_count_and_closes_at_the_end(self):
        server = self.spawn_notification_server()
        with self.countdown(2) as process:
            self.assertShown(self.wait_for_call(server, 'Notify', process), 2)
            # "Cancel" sent by someone other than the server counts for nothing.
            forged = dbus.lowlevel.SignalMessage(NOTIFICATIONS_PATH, NOTIFICATIONS, 'ActionInvoked')
            forged.append(dbus.UInt32(1), 'cancel', signature='us')
            dbus.SessionBus().send_message(forged)
            _, stderr = process.communicate(timeout=RUN_TIMEOUT_S)
        self.assertEqual(process.returncode, 0, stderr)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])
        updates = self.calls(server, 'Notify')[1:]
        self.assertEqual([(int(args[1]), str(args[4])) for args in updates],
                         [(1, 'P.C. suspending in 1 seconds. Press to quit.'),
                          (1, 'P.C. suspending in 0 seconds. Press to quit.')])
        self.assertEqual([int(args[0]) for args in self.calls(server, 'CloseNotification')], [1])

    def test_countdown_goes_on_without_a_server(self):
        cases = [
            ('no server', None),
            # A server that never answers holds nothing up.
            ('a server that does not answer', 'time.sleep(3600)'),
        ]
        for name, notify_code in cases:
            with self.subTest(name):
                self.clear_calls()
                if notify_code:
                    self.spawn_notification_server('import time; ' + notify_code)
                with self.countdown(1) as process:
                    _, stderr = process.communicate(timeout=RUN_TIMEOUT_S)
                self.assertEqual((process.returncode, stderr), (0, ''))
                self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])


if __name__ == '__main__':
    e2e.main(__doc__)
