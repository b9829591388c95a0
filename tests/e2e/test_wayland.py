#!/usr/bin/python3
"""Torpora on a real Wayland compositor (sway, headless), driven by keys through wtype.

Usage: test_wayland.py PATH_OF_TORPORA [unittest arguments]
"""

import glob
import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time
import unittest

import dbus
import dbusmock

import test_unattended_run as e2e
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import RUN_TIMEOUT_S, TorporaTestCase, tearDownModule

MISSING = [tool for tool in ('sway', 'swaymsg', 'foot', 'wtype') if shutil.which(tool) is None]
LEAK_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'wayland-leaks.supp')
QT_WAYLAND_PLUGIN = '/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so'
# sway refuses to run as root; it then runs as this user.
UNPRIVILEGED = 'nobody'
POLL_S = 0.1
# Keys that a window missed are typed again, a few times, each after this long.
ATTEMPTS = 5
STEP_S = 3
READY = 'sway-ready'


def views(node):
    """Every window of a sway tree."""
    if node.get('type') in ('con', 'floating_con') and node.get('app_id'):
        yield node
    for child in node.get('nodes', []) + node.get('floating_nodes', []):
        yield from views(child)


class Sway:
    """sway on the headless back-end, in a runtime directory of its own."""

    def __init__(self):
        self.directory = tempfile.mkdtemp(prefix='torpora-sway-')
        self.runtime_dir = os.path.join(self.directory, 'run')
        os.mkdir(self.runtime_dir, 0o700)
        config = os.path.join(self.directory, 'config')
        with open(config, 'w', encoding='utf-8') as file:
            file.write('output HEADLESS-1 resolution 1024x768\n'
                       'for_window [app_id="foot"] fullscreen enable\n'
                       f'exec touch {self.directory}/{READY}\n')
        prefix = []
        if os.geteuid() == 0:
            user = pwd.getpwnam(UNPRIVILEGED)
            for path in (self.directory, self.runtime_dir, config):
                os.chown(path, user.pw_uid, user.pw_gid)
            prefix = ['setpriv', f'--reuid={user.pw_uid}', f'--regid={user.pw_gid}', '--clear-groups']
        self.environment = {'PATH': os.environ['PATH'], 'HOME': self.directory, 'XDG_RUNTIME_DIR': self.runtime_dir}
        self.process = subprocess.Popen(
            [*prefix, 'env', '-i', *[f'{name}={value}' for name, value in self.environment.items()],
             'WLR_BACKENDS=headless', 'WLR_RENDERER=pixman', 'WLR_LIBINPUT_NO_DEVICES=1', 'sway', '-c', config],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.prefix = prefix
        deadline = time.monotonic() + RUN_TIMEOUT_S
        while not os.path.exists(os.path.join(self.directory, READY)):
            if self.process.poll() is not None or time.monotonic() > deadline:
                error = self.process.stderr.read().decode(errors='replace')[-2000:]
                self.close()
                raise unittest.SkipTest(f'sway does not start here: {error}')
            time.sleep(POLL_S)
        sockets = glob.glob(os.path.join(self.runtime_dir, 'wayland-*[0-9]'))
        self.environment['WAYLAND_DISPLAY'] = os.path.basename(sockets[0])
        self.environment['SWAYSOCK'] = glob.glob(os.path.join(self.runtime_dir, 'sway-ipc.*.sock'))[0]
        self.clients = []

    def start(self, command):
        """A client of the compositor, run as the compositor's user."""
        client = subprocess.Popen([*self.prefix, 'env', *[f'{n}={v}' for n, v in self.environment.items()], *command],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.clients.append(client)
        return client

    def tree(self):
        run = subprocess.run(['swaymsg', '-s', self.environment['SWAYSOCK'], '-t', 'get_tree', '-r'],
                             capture_output=True, text=True, timeout=RUN_TIMEOUT_S, check=True)
        return list(views(json.loads(run.stdout)))

    def wait_for_view(self, condition, process=None, timeout=RUN_TIMEOUT_S):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and (process is None or process.poll() is None):
            found = [view for view in self.tree() if condition(view)]
            if found:
                return found[0]
            time.sleep(POLL_S)
        return None

    def close(self):
        for process in [*getattr(self, 'clients', []), self.process]:
            if process.poll() is None:
                process.terminate()
                process.wait(timeout=RUN_TIMEOUT_S)
        self.process.stderr.close()
        shutil.rmtree(self.directory, ignore_errors=True)


@unittest.skipIf(MISSING, f'{", ".join(MISSING)} missing (scripts/install-deps.sh installs them)')
@unittest.skipUnless(os.path.exists(QT_WAYLAND_PLUGIN), 'qt6-wayland is not installed')
class SwayTestCase(TorporaTestCase):
    """A sway of its own per class, mocked logind and UPower per test."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.start_session_bus()
        cls.sway = Sway()

    @classmethod
    def tearDownClass(cls):
        cls.sway.close()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def wayland_environment(self, environment):
        environment.update({name: self.sway.environment[name] for name in ('WAYLAND_DISPLAY', 'XDG_RUNTIME_DIR')})
        environment['QT_QPA_PLATFORM'] = 'wayland'
        # Only the sanitizer build reads it; whole stacks let the suppressions find Qt's frames.
        environment['LSAN_OPTIONS'] = ':'.join(
            filter(None, [environment.get('LSAN_OPTIONS'), f'suppressions={LEAK_SUPPRESSIONS}',
                          'fast_unwind_on_malloc=0']))

    def focused(self, name, process, timeout=RUN_TIMEOUT_S):
        return self.sway.wait_for_view(lambda view: view['name'] == name and view['focused'], process, timeout)

    def keys(self, *arguments):
        """Keys typed through the virtual keyboard, as the user would.

        Each wtype brings a keyboard of its own, whose first key Qt may take as
        the change of keyboard: a Shift goes first.
        """
        typist = self.sway.start(['wtype', '-k', 'Shift_L', *arguments])
        self.assertEqual(typist.wait(timeout=RUN_TIMEOUT_S), 0)


class AboutBoxTest(SwayTestCase):
    """The About box's addresses go to xdg-open with an activation token for the browser."""

    def test_address_is_opened_with_an_activation_token(self):
        with tempfile.TemporaryDirectory(prefix='torpora-opener-') as bin_dir:
            record = os.path.join(bin_dir, 'record')
            opener = os.path.join(bin_dir, 'xdg-open')
            with open(opener, 'w', encoding='utf-8') as file:
                file.write(f'#!/bin/sh\nprintf "%s\\n" "$1" "${{XDG_ACTIVATION_TOKEN-none}}" > {record}.partial\n'
                           f'mv {record}.partial {record}\n')
            os.chmod(opener, 0o755)
            with self.torpora_environment() as environment:
                self.wayland_environment(environment)
                environment['PATH'] = bin_dir + ':' + environment['PATH']
                with e2e.running([e2e.TORPORA], env=environment, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True) as process:
                    self.assertIsNotNone(self.focused('Torpora', process), 'the settings dialog did not come')
                    self.press_an_address(process, record)
                    process.kill()
            self.assertTrue(os.path.exists(record), 'xdg-open was not started')
            with open(record, encoding='utf-8') as file:
                address, token = file.read().splitlines()
        self.assertEqual(address, 'mailto:torpora@ostrelle.example')
        self.assertNotIn(token, ('', 'none'))

    def press_an_address(self, process, record):
        """Opens the About box and presses the button after OK, E-mail:, until xdg-open has run.

        A window that sway has just focused may miss the first keys, before Qt
        takes it as active; each step is therefore tried again until it shows.
        """
        for _ in range(ATTEMPTS):
            if not self.focused('About', process, timeout=0):
                self.keys('-M', 'alt', 'b', '-m', 'alt')
                if not self.focused('About', process, timeout=STEP_S):
                    continue
            self.keys('-k', 'Tab', '-k', 'space')
            deadline = time.monotonic() + STEP_S
            while not os.path.exists(record) and time.monotonic() < deadline and process.poll() is None:
                time.sleep(POLL_S)
            if os.path.exists(record):
                return


class FullscreenWindowTest(SwayTestCase):
    """A fullscreen terminal, then `Torpora /run`: the countdown is marked urgent and its notice cancels."""

    def setUp(self):
        super().setUp()
        self.notices = self.spawn('notification_daemon')
        # The terminal runs a command of its own: its user's login shell may be nologin, which ends it at once.
        terminal_process = self.sway.start(['foot', 'sleep', 'infinity'])
        terminal = self.sway.wait_for_view(lambda view: view['app_id'] == 'foot' and view['fullscreen_mode'],
                                           terminal_process)
        self.assertIsNotNone(terminal, f'the terminal did not go fullscreen (its status: {terminal_process.poll()})')

    def test_countdown_behind_a_fullscreen_window_reaches_the_user(self):
        with self.torpora_environment(Grace_Period=30, Mains_Mode=0, Mains_Nice=1) as environment:
            self.wayland_environment(environment)
            with e2e.running([e2e.TORPORA, '/run'], env=environment, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) as process:
                countdown = self.sway.wait_for_view(lambda view: view['app_id'] == 'torpora' and view['urgent'],
                                                    process)
                self.assertIsNotNone(countdown, 'the countdown was never marked urgent')
                self.assertEqual(countdown['name'].strip('» «'), 'Impending Suspend:')
                calls = self.notices.GetCalls(dbus_interface=dbusmock.MOCK_IFACE)
                self.assertIn('Notify', [str(name) for _, name, _ in calls])
                self.notices.EmitSignal('org.freedesktop.Notifications', 'ActionInvoked', 'us',
                                        [dbus.UInt32(1), 'cancel'], dbus_interface=dbusmock.MOCK_IFACE)
                _, stderr = process.communicate(timeout=RUN_TIMEOUT_S)
        self.assertEqual(process.returncode, 0, stderr)
        self.assertEqual(self.sleep_calls(), [])


if __name__ == '__main__':
    e2e.main(__doc__)
