#!/usr/bin/python3
"""Which settings file `Torpora /run` reads, and that one it cannot read never
gives the defaults in its place.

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
# Settings that forbid suspending on either source, as a user writes them.
NEVER_SUSPEND = '[Settings]\nMains Enable=0\nBattery Enable=0\n'
# Two bytes that are no UTF-8, in a folder's name.
NOT_UTF8 = os.fsdecode(b'non\xff\xfe')
# Above this the file is not read at all, against exhausting memory.
SIZE_BOUND = 64 << 20
SETTINGS_UNREADABLE = 7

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


def padded(text, size):
    """text, then an [Other] section of comment lines up to size bytes."""
    text += '[Other]\n'
    line = '; padding to make the file large\n'
    text += line * ((size - len(text)) // len(line))
    return text + ';' * (size - len(text) - 1) + '\n'


class Unreadable:
    """What each case puts at Torpora.ini (its folder exists): a file that is
    there but cannot be read as settings. Each returns the reason the run gives."""

    @staticmethod
    def fifo(settings):
        os.mkfifo(settings)
        return 'it is a FIFO'

    @staticmethod
    def directory(settings):
        settings.mkdir()
        return 'it is a directory'

    @staticmethod
    def device(settings):
        os.mknod(settings, 0o20666, os.makedev(1, 3))
        return 'it is a device'

    @staticmethod
    def no_read_permission(settings):
        settings.write_text(NEVER_SUSPEND)
        settings.chmod(0o200)
        return 'Permission denied'

    @staticmethod
    def binary(settings):
        settings.write_bytes(b'\0\x01\x02' + NEVER_SUSPEND.encode())
        return 'it holds no text'

    @staticmethod
    def utf16_without_mark(settings):
        settings.write_bytes(NEVER_SUSPEND.encode('utf-16-le'))
        return 'it holds no text'

    @staticmethod
    def over_the_bound(settings):
        settings.write_text(NEVER_SUSPEND)
        os.truncate(settings, SIZE_BOUND + 1)  # sparse: costs no disk
        return 'it is larger than 64 MiB'

    @staticmethod
    def symlink_loop(settings):
        os.symlink(settings.name, settings.with_name('loop.ini'))
        os.symlink('loop.ini', settings)
        return 'Too many levels of symbolic links'

    @staticmethod
    def name_too_long(settings):
        os.symlink('n' * 300, settings)
        return 'File name too long'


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

    def test_settings_that_cannot_be_read_are_never_replaced_by_the_defaults(self):
        # The defaults would hibernate this machine on mains after ten seconds.
        self.spawn_on_mains()
        cases = [
            ('FIFO', Unreadable.fifo, False),
            ('directory', Unreadable.directory, False),
            ('device', Unreadable.device, True),
            ('no read permission', Unreadable.no_read_permission, False),
            ('binary data', Unreadable.binary, False),
            ('UTF-16 without a byte-order mark', Unreadable.utf16_without_mark, False),
            ('over the size bound', Unreadable.over_the_bound, False),
            ('symlink loop', Unreadable.symlink_loop, False),
            ('name too long', Unreadable.name_too_long, False),
        ]
        for name, make, needs_root in cases:
            with self.subTest(case=name):
                if needs_root and os.geteuid() != 0:
                    self.skipTest('only root can make a device node')
                with tempfile.TemporaryDirectory(prefix='torpora-unreadable-') as home:
                    settings = profile(home)
                    settings.parent.mkdir(parents=True)
                    reason = make(settings)
                    command = [TORPORA, '/run']
                    if make is Unreadable.no_read_permission and os.geteuid() == 0:
                        command = self.as_nobody(home) + command
                    self.logind.ClearCalls(dbus_interface=dbusmock.MOCK_IFACE)
                    run = self.run_torpora(command, self.thin_environment(HOME=home))
                    details = f'status {run.returncode}, stderr:\n{run.stderr}'
                    self.assertEqual(run.returncode, SETTINGS_UNREADABLE, details)
                    self.assertIn(f'Torpora: The settings in\n{settings}\ncannot be read: {reason}', run.stderr)
                    self.assertIn('The computer was not suspended.', run.stderr)
                    self.assertEqual(self.sleep_calls(), [])

    def as_nobody(self, home):
        """The start of a command that runs as user nobody, who may look into home but not read the file."""
        setpriv = shutil.which('setpriv')
        if not setpriv:
            self.skipTest('needs setpriv from util-linux to run as another user than root')
        os.chmod(home, 0o755)
        return [setpriv, '--reuid=65534', '--regid=65534', '--clear-groups']

    def test_a_settings_file_over_1_mib_is_read(self):
        self.spawn_on_mains()
        settings = profile(self.home)
        write_profile(settings, padded(NEVER_SUSPEND, 1_048_999))
        self.assertEqual(settings.stat().st_size, 1_048_999)
        self.assertReadMainsDisabled(self.run_torpora([TORPORA, '/run'], self.thin_environment(HOME=self.home)))

    def test_a_folder_named_in_bytes_that_are_no_utf8_is_that_folder(self):
        self.spawn_on_mains()
        for variable in ('XDG_CONFIG_HOME', 'HOME'):
            with self.subTest(variable=variable):
                with tempfile.TemporaryDirectory(prefix='torpora-bytes-') as scratch:
                    folder = Path(scratch, NOT_UTF8)
                    config_home = folder if variable == 'XDG_CONFIG_HOME' else folder / '.config'
                    write_profile(Path(config_home, 'Ostrelle', 'Torpora.ini'), NEVER_SUSPEND)
                    environment = self.thin_environment(**{variable: str(folder)})
                    self.logind.ClearCalls(dbus_interface=dbusmock.MOCK_IFACE)
                    self.assertReadMainsDisabled(self.run_torpora([TORPORA, '/run'], environment))
                    self.assertEqual(os.listdir(scratch), [NOT_UTF8])

                    # Shown by the printable-text rule: U+FFFD for each byte, never the raw bytes.
                    usage = subprocess.run([TORPORA, '--help'], env=environment, stdin=subprocess.DEVNULL,
                                           capture_output=True, timeout=RUN_TIMEOUT_S)
                    self.assertEqual(usage.returncode, 0)
                    self.assertNotIn(b'\xff', usage.stdout)
                    shown = str(config_home).replace(NOT_UTF8, 'non\ufffd\ufffd')
                    self.assertIn(f'Settings: {shown}/Ostrelle/Torpora.ini\n', usage.stdout.decode())

                    # The alert about a file there that cannot be read names it by the same rule.
                    settings = Path(config_home, 'Ostrelle', 'Torpora.ini')
                    settings.unlink()
                    os.mkfifo(settings)
                    run = subprocess.run([TORPORA, '/run'], env=environment, stdin=subprocess.DEVNULL,
                                         capture_output=True, timeout=RUN_TIMEOUT_S)
                    self.assertEqual(run.returncode, SETTINGS_UNREADABLE, run.stderr)
                    self.assertNotIn(b'\xff', run.stderr)
                    self.assertIn(f'{shown}/Ostrelle/Torpora.ini\ncannot be read: it is a FIFO', run.stderr.decode())
                    self.assertEqual(self.sleep_calls(), [])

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
