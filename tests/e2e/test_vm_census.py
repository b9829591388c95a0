#!/usr/bin/python3
"""Runs `Torpora /run` beside DOS emulators and virtual machines in a private PID namespace.

Usage: test_vm_census.py PATH_OF_TORPORA [unittest arguments]

Each case starts stand-ins (copies of ordinary programs under an emulator's
name, links to them, a zombie, a process that renames itself) and Torpora in a
PID namespace of their own with its own /proc, so that nothing else running on
the machine is counted, against mocked logind and UPower on a private bus.
"""

import json
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import test_unattended_run as e2e
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import EXPECTED_CALLS, TorporaTestCase, tearDownModule

SCENE = Path(__file__).with_name('pid_namespace_scene.py')
PRIVATE_PID_NAMESPACE = ['unshare', '--pid', '--fork', '--mount-proc', '--kill-child', '--']
NAMESPACE_PROBE_TIMEOUT_S = 10

# Mode 0 and "just do it": a suspend is one call.
SETTINGS = {'DOS_Box': 0, 'Net_Activity': 1, 'Mains_Mode': 0, 'Mains_Nice': 1}
SUSPENDED = EXPECTED_CALLS[(0, 1)]
VETOED = 5
# The line a veto writes on the console: the process by its name, then its pid and when.
REASON = 'Torpora: not suspended: a virtual machine or DOS emulator ({}, pid '
WHEN = ') was running during the countdown ('

# A process that renames itself as QEMU does for -name ...,process=NAME, says so and waits.
RENAME_ITSELF = ('import ctypes, sys; ctypes.CDLL(None).prctl(15, sys.argv[1].encode(), 0, 0, 0); '
                 'print(flush=True); sys.stdin.read()')


def copy_of(program, path):
    """A copy of a system program under another path."""
    path.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy(shutil.which(program) or program, path)
    return path


def link(path, target):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.symlink_to(target)
    return path


def running(executable, argv0=None):
    """A process of executable that runs until the scene ends."""
    return {'kind': 'running', 'argv': [argv0 or str(executable), 'infinity'], 'executable': str(executable)}


# Each case: what to start in scratch directory d, the countdown, and what must come of it.
def vm_started_late(d):
    return {'late': [running(copy_of('sleep', d / 'qemu-system-x86_64'))],
            'late_after': 'suspending in 1 second.'}


def emulator_through_a_link(d):
    return {'before': [running(link(d / 'dos', copy_of('sleep', d / 'dosbox' / 'dosbox')))]}


def emulator_as_an_appimage(d):
    copy_of('sleep', d / 'squashfs-root' / 'usr' / 'bin' / 'dosbox-x')
    return {'before': [running(link(d / 'squashfs-root' / 'AppRun', 'usr/bin/dosbox-x'))]}


def qemu_renamed(d):
    qemu = copy_of(sys.executable, d / 'qemu-system-x86_64')
    return {'before': [{'kind': 'renamed', 'argv': [str(qemu), '-I', '-c', RENAME_ITSELF, 'guest-vm']}]}


def emulator_newly_known(d):
    return {'before': [running(copy_of('sleep', d / '86Box'))]}


def zombie_qemu(d):
    return {'before': [{'kind': 'zombie', 'argv': ['qemu-system-x86_64'],
                        'executable': str(copy_of('true', d / 'qemu-system-x86_64'))}]}


def sleep_started_as_dosbox(d):
    # What `exec -a dosbox sleep infinity` does: only argv[0] says dosbox.
    return {'before': [running(shutil.which('sleep'), argv0='dosbox')]}


def name_that_starts_alike(d):
    return {'before': [running(copy_of('sleep', d / 'dosboxer'))]}


CASES = [
    # case, grace period, status, logind's calls, the name the console gives
    (emulator_through_a_link, 1, VETOED, [], 'dosbox'),
    (emulator_as_an_appimage, 1, VETOED, [], 'dosbox-x'),
    (qemu_renamed, 1, VETOED, [], 'qemu-system-x86_64'),
    (emulator_newly_known, 1, VETOED, [], '86Box'),
    (zombie_qemu, 1, 0, SUSPENDED, None),
    (sleep_started_as_dosbox, 1, 0, SUSPENDED, None),
    (name_that_starts_alike, 1, 0, SUSPENDED, None),
]


class VirtualMachineCensusTest(TorporaTestCase):
    @classmethod
    def setUpClass(cls):
        try:
            probe = subprocess.run([*PRIVATE_PID_NAMESPACE, 'true'], capture_output=True, text=True,
                                   timeout=NAMESPACE_PROBE_TIMEOUT_S)
            problem = probe.stderr.strip() if probe.returncode != 0 else None
        except (OSError, subprocess.TimeoutExpired) as error:
            problem = str(error)
        if problem:
            raise unittest.SkipTest(f'no private PID namespace with its own /proc can be made here '
                                    f'(unshare --pid --fork --mount-proc: {problem})')
        super().setUpClass()

    def setUp(self):
        super().setUp()
        self.spawn_logind()
        self.spawn_upower_on_mains()
        self.scene = {}

    def torpora_command(self, arguments):
        return [*PRIVATE_PID_NAMESPACE, sys.executable, str(SCENE), json.dumps(self.scene),
                *super().torpora_command(arguments)]

    def assertScene(self, case, grace_period, status, calls, name):
        with tempfile.TemporaryDirectory(prefix='torpora-census-') as scratch:
            self.scene = case(Path(scratch))
            self.clear_calls()
            run = self.run_torpora(Grace_Period=grace_period, **SETTINGS)
        self.assertRun(run, status)
        self.assertEqual(self.sleep_calls(), calls)
        reasons = [line for line in run.stderr.splitlines() if 'not suspended: ' in line]
        if name is None:
            self.assertEqual(reasons, [], run.stderr)
            return
        self.assertEqual(len(reasons), 1, run.stderr)
        self.assertRegex(reasons[0], '^' + re.escape(REASON.format(name)) + r'[0-9]+' + re.escape(WHEN)
                         + r'[0-9.]+ s after it began\)$')
        return reasons[0]

    def test_processes_that_count_and_that_do_not(self):
        for case, grace_period, status, calls, name in CASES:
            with self.subTest(case.__name__):
                self.assertScene(case, grace_period, status, calls, name)

    def test_vm_started_in_the_last_second_of_the_countdown(self):
        reason = self.assertScene(vm_started_late, 3, VETOED, [], 'qemu-system-x86_64')
        # Seen in the countdown's last second, not at its start.
        seconds = float(reason.rsplit('(', 1)[1].split()[0])
        self.assertGreaterEqual(seconds, 1.5, reason)


if __name__ == '__main__':
    e2e.main(__doc__)
