#!/usr/bin/python3
"""Runs `Torpora /run` where other programs choose the text it reports.

Usage: test_printable_output.py PATH_OF_TORPORA [unittest arguments]

Any local user can hold a sleep inhibitor under any name, a D-Bus service can
put anything in its error messages, and the executable can be given any file
name. None of it may reach the terminal as control sequences.
"""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import test_unattended_run as e2e
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import NOT_SUSPENDED, RUN_TIMEOUT_S, TorporaTestCase, raising, tearDownModule
from x_server import unused_display

# Sets the window title, rings the bell and clears the screen on a terminal.
HOSTILE = 'evil\x1b]2;OWNED\x07\x1b[2J'
SHOWN = 'evil\\e]2;OWNED\\a\\e[2J'
CONTROL_BYTES = {'\x1b', '\x07'}


class HostileTextTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def assertPrintable(self, stderr):
        self.assertFalse(CONTROL_BYTES & set(stderr), repr(stderr))

    def test_inhibitor_holder_is_shown_escaped(self):
        run = self.run_with_block_inhibitor(HOSTILE, 'Copying\r the photos', Mains_Mode=0, Mains_Nice=0)
        self.assertRun(run, 6, stderr_has=NOT_SUSPENDED)
        self.assertPrintable(run.stderr)
        self.assertIn(SHOWN, run.stderr)
        self.assertIn('Copying\\r the photos', run.stderr)

    def test_logind_error_is_shown_escaped(self):
        self.add_logind_method('SuspendWithFlags', 't',
                               raising('org.freedesktop.DBus.Error.AccessDenied', HOSTILE))
        run = self.run_torpora(Mains_Mode=0, Mains_Nice=1)
        self.assertRun(run, 6, stderr_has=NOT_SUSPENDED)
        self.assertPrintable(run.stderr)
        # After the sentence that puts polkit's refusal plainly.
        self.assertIn(f'({SHOWN})', run.stderr)

    def test_long_texts_are_cut(self):
        # Each case: what logind is made to say, what must show, the most bytes on standard error.
        long_error = 'A long story. ' * 75_000  # about 1 MiB
        many = [('sleep', f'Holder {number}', 'Why ' * 500, 'block', 1000, number) for number in range(1000)]
        cases = [
            ('error', lambda: self.add_logind_method('SuspendWithFlags', 't', raising(
                'org.freedesktop.DBus.Error.AccessDenied', long_error)), 1, ['A long story. A long', '…)\n'], 1_000),
            ('inhibitors', lambda: self.logind.AddMethod(
                e2e.LOGIND_MANAGER, 'ListInhibitors', '', 'a(ssssuu)', f'ret = {many!r}',
                dbus_interface=e2e.dbusmock.MOCK_IFACE), 0, ['Holder 0: Why', 'Holder 4: Why', 'and 995 more.'], 3_000),
        ]
        for name, make, nice, shown, most in cases:
            with self.subTest(name):
                make()
                run = self.run_torpora(Mains_Mode=0, Mains_Nice=nice)
                self.assertRun(run, 6, stderr_has=NOT_SUSPENDED)
                for text in shown:
                    self.assertIn(text, run.stderr)
                self.assertNotIn('Holder 5:', run.stderr)
                self.assertLessEqual(len(run.stderr.encode()), most, run.stderr[:3000])

    def test_executable_name_is_shown_escaped(self):
        stale_display = self.enterContext(unused_display())
        cases = [
            # Without a display the settings dialog says so, naming the program twice.
            ('dialog', [], {}, 5, 'stderr', f'{SHOWN}: the settings dialog needs a display.'),
            ('stale display', [], {'DISPLAY': stale_display}, 5, 'stderr',
             f'{SHOWN}: the display named in DISPLAY cannot be used'),
            ('version', ['--version'], {}, 0, 'stdout', f'{SHOWN} '),
            ('help', ['--help'], {}, 0, 'stdout', f'Usage: {SHOWN} [/run]'),
        ]
        with tempfile.TemporaryDirectory(prefix='torpora-e2e-') as directory:
            renamed = Path(directory, HOSTILE)
            shutil.copy2(e2e.TORPORA, renamed)
            for name, arguments, changes, status, stream, shown in cases:
                with self.subTest(name):
                    environment = {name: value for name, value in os.environ.items()
                                   if name not in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM')}
                    environment['XDG_CONFIG_HOME'] = directory
                    environment.update(changes)
                    run = subprocess.run([str(renamed), *arguments], env=environment, stdin=subprocess.DEVNULL,
                                         capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
                    self.assertEqual(run.returncode, status, run.stderr)
                    self.assertIn(shown, getattr(run, stream))
                    self.assertPrintable(run.stdout + run.stderr)

    def test_settings_file_is_shown_escaped(self):
        with tempfile.TemporaryDirectory(prefix='torpora-e2e-') as directory:
            environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(directory, HOSTILE))
            run = subprocess.run([e2e.TORPORA, '--help'], env=environment, stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn(f'{SHOWN}/Ostrelle/Torpora.ini', run.stdout)
        self.assertPrintable(run.stdout)

if __name__ == '__main__':
    e2e.main(__doc__)
