#!/usr/bin/python3
"""System-wide settings and the administrator's locks, as the real executable reads them in
the directories of XDG_CONFIG_DIRS: `Torpora /run` against mocked logind and UPower on a
private system bus, and the settings dialog under Xvfb, driven by xdotool.

Usage: test_system_settings.py PATH_OF_TORPORA [unittest arguments]
"""

import shutil
import sys
import tempfile
import time
import unittest
from pathlib import Path

import test_unattended_run
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import EXPECTED_CALLS, TorporaTestCase, tearDownModule  # noqa: F401
from test_settings_apply import NAMES, settings_values
from x_server import XServer

# Bounds of what should take moments; only a hung program reaches them.
STEP_TIMEOUT_S = 10

# A fleet's policy: suspend to RAM on battery after 30 s, never on mains, probes on.
README = Path(__file__).resolve().parents[2] / 'README.md'


def fleet_example():
    """README's fleet policy ("suspend to RAM on battery after 30 s, never on mains, probes on"),
    the indented block after the line that names its file."""
    lines = README.read_text().splitlines()
    start = next(i for i, line in enumerate(lines) if line.endswith('`/etc/xdg/Ostrelle/Torpora.ini`:')) + 2
    block = []
    for line in lines[start:]:
        if not line.startswith('    '):
            break
        block.append(line[4:] + '\n')
    return ''.join(block)


FLEET = fleet_example()

# Each case: the two system files (the first the more important; None for none), the
# user's settings over the defaults (None leaves one out), the status and logind's calls.
RUNS = [
    ('user\'s value over the system default',
     '[Settings]\nMains Enable=0\n', None, {}, 0, EXPECTED_CALLS[(1, 0)]),
    ('system default where the user set none',
     '[Settings]\nMains Mode=0\nMains Nice=1\n', None, {'Mains_Mode': None, 'Mains_Nice': None},
     0, EXPECTED_CALLS[(0, 1)]),
    ('earlier directory first',
     '[Settings]\nMains Mode=0\n', '[Settings]\nMains Mode=1\nMains Nice=1\n',
     {'Mains_Mode': None, 'Mains_Nice': None}, 0, EXPECTED_CALLS[(0, 1)]),
    ('locked entry over the user\'s', '[Settings]\nMains Enable[$i]=0\n', None, {}, 0, []),
    ('locked group in a later directory', None,
     '[Settings][$i]\nGrace Period=0\nMains Mode=0\nMains Nice=1\n', {}, 0, EXPECTED_CALLS[(0, 1)]),
    ('fleet policy on mains', FLEET, None, {'Mains_Enable': 1}, 0, []),
]

NOT_SUSPENDED = 'The computer was not suspended.'
SETTINGS_UNREADABLE = 7


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


class SystemSettingsTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        scratch = tempfile.TemporaryDirectory(prefix='torpora-xdg-')
        self.addCleanup(scratch.cleanup)
        self.system = [Path(scratch.name, 'fleet'), Path(scratch.name, 'xdg')]
        self.extra_environment = {'XDG_CONFIG_DIRS': ':'.join(str(d) for d in self.system)}
        self.spawn_logind()

    def system_file(self, index):
        return self.system[index] / 'Ostrelle' / 'Torpora.ini'

    def put_system_files(self, first, second):
        for index, text in enumerate((first, second)):
            if text is not None:
                write(self.system_file(index), text)

    def test_run_reads_the_system_files_in_order(self):
        self.spawn_upower_on_mains()
        for name, first, second, settings, status, calls in RUNS:
            with self.subTest(name):
                for directory in self.system:
                    shutil.rmtree(directory, ignore_errors=True)
                self.put_system_files(first, second)
                self.clear_calls()
                run = self.run_torpora(**settings)
                self.assertRun(run, status)
                self.assertEqual(self.sleep_calls(), calls)

    def test_fleet_policy_on_battery_counts_down_30_s(self):
        self.spawn_upower_on_battery()
        self.put_system_files(FLEET, None)
        # The user's file says otherwise on every count; the policy holds. The countdown is cancelled at once.
        with self.started_torpora(Grace_Period=0, Battery_Enable=0, Battery_Mode=1) as process:
            line = process.stderr.readline()
            process.send_signal(2)
            process.communicate(timeout=STEP_TIMEOUT_S)
        self.assertIn('30 seconds', line)
        self.assertEqual(process.returncode, 0)
        self.assertEqual(self.sleep_calls(), [])

    def test_unreadable_system_file_stops_the_run(self):
        self.spawn_upower_on_mains()
        # A directory where a system file should be: its settings cannot be known.
        self.system_file(1).mkdir(parents=True)
        self.put_system_files('[Settings]\nMains Mode=0\n', None)
        run = self.run_torpora(Mains_Nice=1)
        self.assertRun(run, SETTINGS_UNREADABLE, stderr_has=str(self.system_file(1)))
        self.assertIn(NOT_SUSPENDED, run.stderr)
        self.assertEqual(self.sleep_calls(), [])

    @unittest.skipUnless(shutil.which('Xvfb') and shutil.which('xdotool'), 'needs Xvfb and xdotool')
    def test_dialog_disables_a_locked_setting_and_apply_leaves_it_out(self):
        self.spawn_upower_on_mains()
        # Mains suspending locked off: its box is disabled, and so are the mains choices by the rule,
        # so the first control that takes the focus is the battery's box.
        self.put_system_files('[Settings]\nMains Enable[$i]=0\n', None)
        with XServer() as display, self.started_torpora((), display=display.name, Mains_Enable=1,
                                                        Battery_Enable=1) as process:
            deadline = time.monotonic() + STEP_TIMEOUT_S
            while not display.xdotool('search', '--onlyvisible', '--name', '^Torpora$', check=False):
                self.assertLess(time.monotonic(), deadline, 'no settings dialog')
                time.sleep(0.05)
            dialog = display.xdotool('search', '--onlyvisible', '--name', '^Torpora$')[0]
            display.xdotool('windowfocus', '--sync', dialog)
            stored = process.profile.read_text()
            display.xdotool('key', '--clearmodifiers', 'space', 'alt+a')
            while process.profile.read_text() == stored:
                self.assertLess(time.monotonic(), deadline, 'no save')
                time.sleep(0.05)
            display.xdotool('key', '--clearmodifiers', 'Escape')
            process.communicate(timeout=STEP_TIMEOUT_S)
            values = settings_values(process.profile.read_text())
        self.assertEqual(process.returncode, 0)
        # The space went to the battery's box, past the disabled mains box.
        self.assertEqual(values['Battery Enable'], '0')
        # Apply wrote every other value and left the locked one as the user's file had it.
        self.assertEqual(values['Mains Enable'], '1')
        self.assertEqual(sorted(values), sorted(NAMES))
        self.assertEqual(self.system_file(0).read_text(), '[Settings]\nMains Enable[$i]=0\n')


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    test_unattended_run.TORPORA = sys.argv.pop(1)
    unittest.main()
