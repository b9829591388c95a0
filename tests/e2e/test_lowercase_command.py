#!/usr/bin/python3
"""Runs `torpora /run`, the lowercase link, against mocked logind and UPower.

Usage: test_lowercase_command.py PATH_OF_THE_LINK [unittest arguments]
"""

import os

import test_unattended_run
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import EXPECTED_CALLS, TorporaTestCase, tearDownModule


class LowercaseCommandTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def test_uses_the_settings_of_torpora(self):
        # Settings other than the defaults, in Torpora.ini: a program that went
        # by the link's name would read torpora.ini and hibernate instead.
        self.assertTrue(os.path.islink(test_unattended_run.TORPORA))
        run = self.run_torpora(Mains_Mode=0, Mains_Nice=1)
        self.assertRun(run, 0)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])


if __name__ == '__main__':
    test_unattended_run.main(__doc__)
