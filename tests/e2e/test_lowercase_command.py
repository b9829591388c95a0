#!/usr/bin/python3
"""Runs `torpora /run`, the lowercase link, against mocked logind and UPower.

Usage: test_lowercase_command.py PATH_OF_THE_LINK [unittest arguments]
"""

import os
import shutil
import sys
import unittest

import dbusmock

import test_unattended_run
from test_unattended_run import EXPECTED_CALLS, TorporaTestCase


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


def tearDownModule():
    # dbusmock 0.28 forgets to remove the bus configuration it wrote.
    datadir = dbusmock.DBusTestCase._DBusTestCase__datadir
    if datadir:
        shutil.rmtree(datadir, ignore_errors=True)


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    test_unattended_run.TORPORA = sys.argv.pop(1)
    unittest.main()
