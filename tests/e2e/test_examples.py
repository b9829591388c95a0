#!/usr/bin/python3
"""Checks the example files for scheduled suspending: the systemd user units and the polkit rule.

Usage: test_examples.py PATH_OF_TORPORA [unittest arguments]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TORPORA = None  # set from the command line
EXAMPLES = Path(__file__).resolve().parents[2] / 'examples'
LOGIND_POLICY = Path('/usr/share/polkit-1/actions/org.freedesktop.login1.policy')
VERIFY_TIMEOUT_S = 60


class SystemdUnitsTest(unittest.TestCase):
    def test_units_verify(self):
        if not shutil.which('systemd-analyze'):
            self.skipTest('missing package: systemd (systemd-analyze; scripts/install-deps.sh installs it)')
        with tempfile.TemporaryDirectory(prefix='torpora-units-') as directory:
            # systemd looks the bare command up in its own search path, where no
            # Torpora is installed here: point it at the one just built.
            service = (EXAMPLES / 'torpora-suspend.service').read_text()
            self.assertRegex(service, r'\nExecStart=Torpora /run\n')
            Path(directory, 'torpora-suspend.service').write_text(
                service.replace('ExecStart=Torpora ', f'ExecStart={os.path.abspath(TORPORA)} '))
            shutil.copy(EXAMPLES / 'torpora-suspend.timer', directory)
            runtime = Path(directory, 'runtime')
            runtime.mkdir(mode=0o700)
            run = subprocess.run(['systemd-analyze', '--user', 'verify', 'torpora-suspend.service',
                                  'torpora-suspend.timer'], cwd=directory, capture_output=True, text=True,
                                 env={**os.environ, 'XDG_RUNTIME_DIR': str(runtime)}, timeout=VERIFY_TIMEOUT_S)
        # A setting systemd cannot parse is only warned about: any word on the units is a fault.
        complaints = [line for line in run.stderr.splitlines() if 'torpora-suspend' in line]
        self.assertEqual((run.returncode, complaints), (0, []), "\n" + run.stderr)


class PolkitRuleTest(unittest.TestCase):
    def test_rule_names_logind_actions(self):
        if not LOGIND_POLICY.exists():
            self.skipTest(f'missing package: systemd ({LOGIND_POLICY}; scripts/install-deps.sh installs it)')
        known = set(re.findall(r'<action id="([^"]+)"', LOGIND_POLICY.read_text()))
        named = set(re.findall(r'"(org\.freedesktop\.login1\.[^"]+)"',
                               (EXAMPLES / '50-torpora-suspend.rules').read_text()))
        self.assertTrue(named)
        self.assertLessEqual(named, known)
        self.assertLessEqual({'org.freedesktop.login1.suspend', 'org.freedesktop.login1.hibernate'}, named)


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    TORPORA = sys.argv.pop(1)
    unittest.main()
