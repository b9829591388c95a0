#!/usr/bin/python3
""""&Apply" in the real settings dialog, under Xvfb with and without a window
manager, driven by xdotool, against settings files that are odd or hostile.
A failed save's alert shows its details, which are copied (Ctrl+A, Ctrl+C)
and read back with xclip.

Usage: test_settings_apply.py PATH_OF_TORPORA [unittest arguments]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import dbusmock

# dbusmock's bus configuration is removed by the shared teardown, which unittest
# looks for in the module it runs.
from test_unattended_run import tearDownModule  # noqa: F401
from x_server import XServer

TORPORA = None  # set from the command line

# Bounds of what should take moments; only a hung program reaches them.
STEP_TIMEOUT_S = 60
MOCK_STOP_TIMEOUT_S = 10

STORED = '[Settings]\nGrace%20Period=25\nMains%20Mode=0\n'
# Suspending switched off for both sources, as a user writes it.
NEVER_SUSPEND = '[Settings]\nGrace Period=25\nMains Enable=0\nBattery Enable=0\n'
# Two bytes that are no UTF-8, in a folder's name.
NOT_UTF8 = os.fsdecode(b'non\xff\xfe')
NO_TEXT = 'it holds no text (binary data, or UTF-16 without a byte-order mark)'
# Run by unshare in a mount namespace of its own: the settings folder read-only, then Torpora.
READ_ONLY_FOLDER = """
import os, subprocess, sys
folder, program = sys.argv[1], sys.argv[2]
subprocess.run(['mount', '--bind', folder, folder], check=True)
subprocess.run(['mount', '-o', 'remount,bind,ro', folder], check=True)
os.execv(program, [program])
"""
NAMES = ['Grace Period', 'Mains Enable', 'Battery Enable', 'Mains Mode', 'Battery Mode',
         'Mains Nice', 'Battery Nice', 'DOS Box', 'Net Activity']


def settings_values(text):
    """The values of [Settings] in an INI text, by name."""
    values, section = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith('['):
            section = line.strip('[]')
        elif section == 'Settings' and '=' in line:
            name, value = line.split('=', 1)
            values[name.strip().replace('%20', ' ')] = value.strip()
    return values


class Files:
    """What each case puts in place, and what it must find afterwards."""

    @staticmethod
    def symlink_to_device(folder):
        device = folder / 'null-like'
        os.mknod(device, 0o20666, os.makedev(1, 3))
        os.symlink(device, folder / 'Torpora.ini')

    @staticmethod
    def lock_fifo(folder):
        (folder / 'Torpora.ini').write_text(STORED)
        os.mkfifo(folder / 'Torpora.ini.lock')

    @staticmethod
    def lock_of_no_one(folder):
        (folder / 'Torpora.ini').write_text(STORED)
        (folder / 'Torpora.ini.lock').write_text('garbage\n')

    @staticmethod
    def binary(folder):
        (folder / 'Torpora.ini').write_bytes(b'\0\0\0\0' + STORED.encode())

    @staticmethod
    def stray_line(folder):
        (folder / 'Torpora.ini').write_text('my settings\n' + STORED)

    @staticmethod
    def utf16(folder):
        (folder / 'Torpora.ini').write_bytes(STORED.encode('utf-16'))

    @staticmethod
    def utf16_without_mark(folder):
        (folder / 'Torpora.ini').write_bytes(STORED.encode('utf-16-le'))

    @staticmethod
    def fifo(folder):
        os.mkfifo(folder / 'Torpora.ini')

    @staticmethod
    def directory(folder):
        (folder / 'Torpora.ini').mkdir()

    @staticmethod
    def over_the_bound(folder):
        (folder / 'Torpora.ini').write_text(STORED)
        os.truncate(folder / 'Torpora.ini', (64 << 20) + 1)  # sparse: costs no disk

    @staticmethod
    def symlink_loop(folder):
        os.symlink('Torpora.ini', folder / 'loop.ini')
        os.symlink('loop.ini', folder / 'Torpora.ini')

    @staticmethod
    def name_too_long(folder):
        os.symlink('n' * 300, folder / 'Torpora.ini')

    @staticmethod
    def never_suspend(folder):
        (folder / 'Torpora.ini').write_text(NEVER_SUSPEND)


def snapshot(folder):
    """Every entry of folder: its kind and its bytes, link target or device number."""
    entries = {}
    for entry in sorted(folder.iterdir()):
        try:
            status = entry.lstat()
            if entry.is_symlink():
                content = os.readlink(entry)
            elif entry.is_file():
                content = entry.read_bytes()
            else:
                content = status.st_rdev
        except FileNotFoundError:  # a save's scratch file, gone again
            continue
        entries[entry.name] = (status.st_mode, content)
    return entries


class Display(XServer):
    """The private X server, as the settings dialog is run on it."""

    def environment(self, **extra):
        environment = {name: value for name, value in os.environ.items()
                       if name not in ('WAYLAND_DISPLAY', 'QT_QPA_PLATFORM', 'XDG_CONFIG_HOME')}
        return {**environment, 'DISPLAY': self.name, **extra}

    def height(self, window):
        geometry = self.xdotool('getwindowgeometry', '--shell', window)
        return int(next(line for line in geometry if line.startswith('HEIGHT=')).split('=')[1])

    def windows_named(self, name):
        # A search that finds nothing ends with status 1.
        return self.xdotool('search', '--onlyvisible', '--name', f'^{name}$', check=False)

    def clipboard(self):
        """What the clipboard holds, or None while no one offers it."""
        result = subprocess.run(['xclip', '-selection', 'clipboard', '-o'], env=self.environment(),
                                capture_output=True, timeout=STEP_TIMEOUT_S)
        return result.stdout.decode(errors='replace') if result.returncode == 0 else None


class ApplyTest(dbusmock.DBusTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for tool in ('Xvfb', 'xdotool', 'xprop', 'xclip'):
            if not shutil.which(tool):
                raise unittest.SkipTest(f'missing package: one of xvfb, xdotool, x11-utils, xclip ({tool}; scripts/install-deps.sh installs them)')
        cls.start_system_bus()

    def setUp(self):
        self.servers = []
        for template, parameters in (('upower', {'OnBattery': False}), ('logind', {})):
            server, _ = self.spawn_server_template(template, parameters)
            self.servers.append(server)

    def tearDown(self):
        for server in self.servers:
            server.terminate()
            server.wait(timeout=MOCK_STOP_TIMEOUT_S)

    def wait_for(self, predicate, what):
        deadline = time.monotonic() + STEP_TIMEOUT_S
        while not predicate():
            self.assertLess(time.monotonic(), deadline, f'no {what} within {STEP_TIMEOUT_S} s')
            time.sleep(0.05)

    def focus(self, display, window):
        display.xdotool('windowactivate' if display.window_manager else 'windowfocus', '--sync', window)

    def apply(self, display, opens_with_alert):
        """Presses &Apply in the settings dialog as it comes up.

        opens_with_alert: an alert comes first, alone, and is answered before the dialog shows."""
        self.wait_for(lambda: display.windows_named('Torpora'), 'first window')
        first = display.windows_named('Torpora')
        if opens_with_alert:
            self.assertEqual(len(first), 1)
            alert_height = display.height(first[0])
            self.focus(display, first[0])
            display.xdotool('key', '--clearmodifiers', 'Return')
            self.wait_for(lambda: display.windows_named('Torpora') not in ([], first), 'settings dialog')
            first = display.windows_named('Torpora')
            # The settings dialog, not a second alert, is what came next.
            self.assertGreater(display.height(first[0]), alert_height)
        dialog = first[0]
        self.focus(display, dialog)
        display.xdotool('key', '--clearmodifiers', 'alt+a')

    def alert_detail(self, display, windows):
        """The detailed text of the save's alert, the smaller of the two windows, copied off the screen."""
        alert = min(windows, key=display.height)
        closed_height = display.height(alert)
        self.focus(display, alert)
        # Tab to "Show Details...", which only a box with a detail has, and open it.
        display.xdotool('key', '--clearmodifiers', 'Tab', 'space')
        self.wait_for(lambda: alert not in display.windows_named('Torpora') or display.height(alert) > closed_height,
                      'details')
        self.assertIn(alert, display.windows_named('Torpora'), 'the alert has no details to show')

        def copied():
            display.xdotool('key', '--clearmodifiers', 'ctrl+a', 'ctrl+c')
            return display.clipboard()
        self.wait_for(copied, 'details on the clipboard')
        return display.clipboard()

    def run_case(self, display, make, why, opens_with_alert=False, home_name='', command=None):
        """why: None when the save succeeds, else what the failed save's alert must say (with {folder})."""
        saves = why is None
        with tempfile.TemporaryDirectory(prefix='torpora-apply-') as scratch:
            home = Path(scratch, home_name)
            folder = Path(home, '.config', 'Ostrelle')
            folder.mkdir(parents=True)
            make(folder)
            before = snapshot(folder)
            # Read before the key is pressed: the save may be done before this process runs again.
            stored = (folder / 'Torpora.ini').read_bytes() if saves else None
            process = subprocess.Popen(command(folder) if command else [TORPORA], env=display.environment(HOME=str(home)),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                self.apply(display, opens_with_alert)
                if saves:
                    # Escape is "Quit" in the dialog, but with an alert up it would only close the alert.
                    self.wait_for(lambda: (folder / 'Torpora.ini').read_bytes() != stored, 'save')
                    display.xdotool('key', '--clearmodifiers', 'Escape')
                    process.wait(timeout=STEP_TIMEOUT_S)
                    values = settings_values((folder / 'Torpora.ini').read_bytes().decode(
                        'utf-16' if make is Files.utf16 else 'utf-8'))
                    self.assertEqual(sorted(values), sorted(NAMES))
                else:
                    self.wait_for(lambda: len(display.windows_named('Torpora')) == 2, 'alert')
                    # The file and what is wrong with it, behind the alert's usual text.
                    detail = self.alert_detail(display, display.windows_named('Torpora'))
                    self.assertTrue(detail.startswith(why.format(folder=folder)), detail)
                    self.assertEqual(snapshot(folder), before)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
            if home_name:
                # No folder of another name (U+FFFD for a byte) came into being beside the home.
                self.assertEqual(os.listdir(scratch), [home_name])
            return values if saves else None

    def each_display(self):
        for window_manager in (None, 'openbox'):
            if window_manager and not shutil.which(window_manager):
                with self.subTest(window_manager=window_manager):
                    self.skipTest(f'missing package: {window_manager} (scripts/install-deps.sh installs it)')
                continue
            display = Display(window_manager)
            try:
                yield display
            finally:
                display.close()

    def test_apply(self):
        # name, what is there, why the save fails (None: it saves), whether the dialog opens with an alert, needs root
        settings, lock = '{folder}/Torpora.ini: ', '{folder}/Torpora.ini.lock: '
        cases = [
            ('symlink to a device', Files.symlink_to_device, settings + 'it is a device', True, True),
            ('FIFO as the lock', Files.lock_fifo, lock + 'it is no regular file', False, False),
            ('lock nobody holds, of unknown owner', Files.lock_of_no_one,
             lock + 'it is kept by an owner it does not name', False, False),
            ('NUL bytes first', Files.binary, settings + NO_TEXT, True, False),
            ('UTF-16 without a byte-order mark', Files.utf16_without_mark, settings + NO_TEXT, True, False),
            ('FIFO', Files.fifo, settings + 'it is a FIFO', True, False),
            ('directory', Files.directory, settings + 'it is a directory', True, False),
            ('over the size bound', Files.over_the_bound, settings + 'it is larger than 64 MiB', True, False),
            ('symlink loop', Files.symlink_loop, settings + 'Too many levels of symbolic links', True, False),
            ('name too long', Files.name_too_long, settings + 'File name too long', True, False),
            ('stray line before [Settings]', Files.stray_line, None, False, False),
            ('UTF-16', Files.utf16, None, False, False),
        ]
        for display in self.each_display():
            for name, make, why, opens_with_alert, needs_root in cases:
                with self.subTest(case=name, window_manager=display.window_manager or 'none'):
                    if needs_root and os.geteuid() != 0:
                        self.skipTest('only root can make a device node')
                    self.run_case(display, make, why, opens_with_alert)

    def test_a_folder_on_a_read_only_mount(self):
        unshare, mount = shutil.which('unshare'), shutil.which('mount')
        if not unshare or not mount:
            self.skipTest('needs unshare and mount from util-linux')
        probe = subprocess.run([unshare, '--mount', '--propagation', 'private', 'true'], capture_output=True)
        if probe.returncode != 0 or os.geteuid() != 0:
            self.skipTest('a private mount namespace needs root here: ' + probe.stderr.decode(errors='replace'))

        def read_only(folder):
            return [unshare, '--mount', '--propagation', 'private', sys.executable, '-c', READ_ONLY_FOLDER,
                    str(folder), TORPORA]

        def stored(folder):
            (folder / 'Torpora.ini').write_text(STORED)

        for display in self.each_display():
            with self.subTest(window_manager=display.window_manager or 'none'):
                self.run_case(display, stored, '{folder}/Torpora.ini.lock: Read-only file system', command=read_only)

    def test_a_home_named_in_bytes_that_are_no_utf8(self):
        for display in self.each_display():
            with self.subTest(window_manager=display.window_manager or 'none'):
                values = self.run_case(display, Files.never_suspend, None, home_name=NOT_UTF8)
                # The dialog showed what the file holds, and Apply wrote it back there.
                self.assertEqual((values['Grace Period'], values['Mains Enable'], values['Battery Enable']),
                                 ('25', '0', '0'))


if __name__ == '__main__':
    TORPORA = os.path.abspath(sys.argv.pop(1))
    unittest.main()
