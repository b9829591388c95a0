#!/usr/bin/python3
"""Which settings file `Torpora /run` reads, and that no kind of file there stops it.

Runs the real executable against mocked logind and UPower on a private system bus.
Usage: test_settings_file.py PATH_OF_TORPORA [unittest arguments]
"""

import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import dbusmock

# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import TorporaTestCase, tearDownModule

TORPORA = None  # set from the command line

# A run with readable settings ends within moments; only a hung run takes this long.
RUN_TIMEOUT_S = 30

# Settings that make a run on mains end at once without asking logind anything.
MAINS_DISABLED = '[Settings]\nGrace%20Period=0\nMains%20Enable=0\n'
# Settings that make a run on mains suspend at once.
SUSPEND_AT_ONCE = '[Settings]\nGrace%20Period=0\nMains%20Mode=0\nMains%20Nice=1\n'

# Started in a private mount namespace: puts a scratch directory in place of the
# user's home from the password database, then becomes Torpora.
# argv: scratch home torpora arguments...
AS_HOME = '''
import os, subprocess, sys
subprocess.run([sys.argv[1], '--bind', sys.argv[2], sys.argv[3]], check=True)
os.execv(sys.argv[4], sys.argv[4:])
'''


def profile(home):
    return Path(home, '.config', 'Ostrelle', 'Torpora.ini')


def write_profile(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


class SettingsFileTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        scratch = tempfile.TemporaryDirectory(prefix='torpora-settings-')
        self.addCleanup(scratch.cleanup)
        self.home = scratch.name

    def spawn_on_mains(self):
        upower = self.spawn('upower', {'OnBattery': False})
        upower.AddAC('AC', 'E2E mains adapter', dbus_interface=dbusmock.MOCK_IFACE)
        self.logind = self.spawn('logind', {})

    def thin_environment(self, **extra):
        """Only the bus, as env -i and some service managers leave it."""
        return {'DBUS_SYSTEM_BUS_ADDRESS': os.environ['DBUS_SYSTEM_BUS_ADDRESS'], **extra}

    def run_torpora(self, command, environment, cwd=None):
        return subprocess.run(command, env=environment, cwd=cwd, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=RUN_TIMEOUT_S)

    def assertReadMainsDisabled(self, run):
        """The run ended as the file with the mains disabled says: at once, quietly, no suspend."""
        details = f'status {run.returncode}, stderr:\n{run.stderr}'
        self.assertEqual(run.returncode, 0, details)
        self.assertEqual(run.stderr, '', details)
        self.assertEqual(self.sleep_calls(), [])

    def test_a_fifo_as_the_settings_file_gives_the_defaults(self):
        # A machine off mains without a battery: the run ends right after the settings are read.
        self.spawn('upower', {'OnBattery': True})
        self.logind = self.spawn('logind', {})
        settings = profile(self.home)
        settings.parent.mkdir(parents=True)
        os.mkfifo(settings)
        run = self.run_torpora([TORPORA, '/run'], self.thin_environment(HOME=self.home))
        self.assertEqual(run.returncode, 4, run.stderr)
        self.assertIn('Failed to determine the power supply mode', run.stderr)
        self.assertTrue(settings.is_fifo())

    def test_a_relative_xdg_config_home_is_ignored(self):
        self.spawn_on_mains()
        write_profile(profile(self.home), MAINS_DISABLED)
        # Where the relative path would lead from the working directory.
        write_profile(Path(self.home, 'work', 'config', 'Ostrelle', 'Torpora.ini'), SUSPEND_AT_ONCE)
        run = self.run_torpora([TORPORA, '/run'], self.thin_environment(HOME=self.home, XDG_CONFIG_HOME='config'),
                               cwd=Path(self.home, 'work'))
        self.assertReadMainsDisabled(run)

    def test_without_home_the_password_database_home_is_used(self):
        if os.geteuid() != 0:
            self.skipTest('needs root to put a scratch home in place in a private mount namespace')
        unshare, mount = shutil.which('unshare'), shutil.which('mount')
        if not unshare or not mount:
            self.skipTest('needs unshare and mount from util-linux')
        user_home = pwd.getpwuid(os.getuid()).pw_dir
        probe = subprocess.run([unshare, '--mount', '--propagation', 'private', 'true'], capture_output=True)
        if probe.returncode != 0:
            self.skipTest(f'no private mount namespace here: {probe.stderr.decode().strip()}')
        self.spawn_on_mains()
        write_profile(profile(self.home), MAINS_DISABLED)
        command = [unshare, '--mount', '--propagation', 'private', sys.executable, '-c', AS_HOME,
                   mount, self.home, user_home, TORPORA, '/run']
        self.assertReadMainsDisabled(self.run_torpora(command, self.thin_environment()))


if __name__ == '__main__':
    TORPORA = os.path.abspath(sys.argv.pop(1))
    unittest.main()
