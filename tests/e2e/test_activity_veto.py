#!/usr/bin/python3
"""Runs `Torpora /run` with the network probe on beside real traffic, each case in
its own network and process namespaces, against mocked logind and UPower on a
private system bus (a socket path, reachable from any network namespace).

Usage: test_activity_veto.py PATH_OF_TORPORA [unittest arguments]
"""

import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

import test_unattended_run
from test_unattended_run import EXPECTED_CALLS, TorporaTestCase, tearDownModule  # noqa: F401 (run by unittest)
from x_server import XServer

SCENARIO = Path(__file__).with_name('activity_scenario.py')
NAMESPACES = ['--net', '--pid', '--mount', '--fork', '--mount-proc']
UNSHARE_TIMEOUT_S = 20

# Suspend to RAM without asking the applications: one call to logind when not vetoed.
SETTINGS = {'Mains_Mode': 0, 'Mains_Nice': 1, 'Net_Activity': 0, 'DOS_Box': 1}
SUSPENDED = EXPECTED_CALLS[(0, 1)]

# The line a veto writes on the console, up to the seconds into the countdown.
REASON = 'Torpora: not suspended: file-sharing traffic on port 445 ({}) during the countdown ('
NOT_SUSPENDED = 'not suspended: '

# Case (see activity_scenario.py), grace period, exit status, whether logind was asked to suspend,
# the peer the console names.
CASES = [
    ('continuous-445', 1, 5, False, '127.0.0.1'),
    ('short-connection', 3, 5, False, '127.0.0.1'),
    ('client-over-veth', 2, 5, False, '192.0.2.2'),
    ('idle-new-connection', 2, 0, True, None),
    ('old-idle-connection', 2, 0, True, None),
    ('continuous-446', 2, 0, True, None),
]


def namespaces_unavailable():
    """Why private namespaces cannot be made here, or None when they can."""
    try:
        made = subprocess.run(['unshare', *NAMESPACES, 'ip', 'link', 'set', 'lo', 'up'],
                              capture_output=True, text=True, timeout=UNSHARE_TIMEOUT_S)
    except (OSError, subprocess.TimeoutExpired) as error:
        return str(error)
    return None if made.returncode == 0 else made.stderr.strip() or f'status {made.returncode}'


class ActivityVetoTest(TorporaTestCase):
    @classmethod
    def setUpClass(cls):
        reason = namespaces_unavailable()
        if reason:
            raise unittest.SkipTest(f'private network and process namespaces cannot be made here '
                                    f'(this test needs root): {reason}')
        super().setUpClass()

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def run_scenario(self, scenario, grace):
        """Torpora run by the scenario in fresh namespaces, with the settings and the bus."""
        torpora = test_unattended_run.TORPORA
        # started_torpora runs the program it is given.
        test_unattended_run.TORPORA = 'unshare'
        try:
            return self.run_torpora(arguments=(*NAMESPACES, sys.executable, str(SCENARIO), *scenario),
                                    Grace_Period=grace, **SETTINGS)
        finally:
            test_unattended_run.TORPORA = torpora

    def test_file_sharing_traffic_vetoes(self):
        for case, grace, status, suspended, peer in CASES:
            with self.subTest(case=case):
                self.clear_calls()
                run = self.run_scenario((case, test_unattended_run.TORPORA, '/run'), grace)
                self.assertRun(run, status)
                self.assertEqual(self.sleep_calls(), SUSPENDED if suspended else [])
                reasons = [line for line in run.stderr.splitlines() if NOT_SUSPENDED in line]
                if peer:
                    self.assertEqual(len(reasons), 1, run.stderr)
                    self.assertTrue(reasons[0].startswith(REASON.format(peer)), run.stderr)
                else:
                    self.assertEqual(reasons, [], run.stderr)

    @unittest.skipUnless(shutil.which('Xvfb') and shutil.which('xdotool'),
                     'missing package: xvfb or xdotool (scripts/install-deps.sh installs them)')
    def test_traffic_while_the_dialog_is_open_vetoes(self):
        # No countdown: the second the dialog is open is all the probe has.
        with XServer() as display:
            run = self.run_scenario(('--display', display.name, 'continuous-445', test_unattended_run.TORPORA), 0)
        self.assertRun(run, 5)
        # 5 is also the status of a dialog that could not be shown.
        self.assertNotIn('needs a display', run.stderr)
        # The dialog's veto stays silent.
        self.assertNotIn(NOT_SUSPENDED, run.stderr)
        self.assertEqual(self.sleep_calls(), [])


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    test_unattended_run.TORPORA = sys.argv.pop(1)
    unittest.main()
