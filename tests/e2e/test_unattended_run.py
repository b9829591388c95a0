#!/usr/bin/python3
"""Runs `Torpora /run` against mocked logind and UPower on a private system bus.

Usage: test_unattended_run.py PATH_OF_TORPORA [unittest arguments]
"""

import contextlib
import os
import signal
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import dbus
import dbusmock

TORPORA = None  # set from the command line

LOGIND_MANAGER = 'org.freedesktop.login1.Manager'
DISPLAY_DEVICE = '/org/freedesktop/UPower/devices/DisplayDevice'

# What the program may ask of logind when it suspends.
SLEEP_METHODS = {'ListInhibitors', 'Suspend', 'Hibernate', 'SuspendWithFlags', 'HibernateWithFlags'}
CHECK_INHIBITORS = 1
SKIP_INHIBITORS = 16

# The calls each mode (0 RAM, 1 disk) and niceness (0 applications first,
# 1 just do it) must lead to.
EXPECTED_CALLS = {
    (0, 0): [('ListInhibitors', []), ('SuspendWithFlags', [CHECK_INHIBITORS])],
    (0, 1): [('SuspendWithFlags', [SKIP_INHIBITORS])],
    (1, 0): [('ListInhibitors', []), ('HibernateWithFlags', [CHECK_INHIBITORS])],
    (1, 1): [('HibernateWithFlags', [SKIP_INHIBITORS])],
}

NOT_SUSPENDED = 'Torpora: The computer was not suspended:\n'
# How logind's absence reads, whichever call finds it gone: a sentence, then the bus's words.
LOGIND_ABSENT = 'systemd-logind, which suspends the computer, is not available. (The name org.freedesktop.login1'
NO_POWER_SOURCE = 'Torpora: Failed to determine the power supply mode of your computer.\nAborting.'

# A run ends by itself within moments; this only keeps a hung run from
# hanging the suite.
RUN_TIMEOUT_S = 60
MOCK_STOP_TIMEOUT_S = 10


def plain(value):
    """A D-Bus value as the Python value it holds, for readable comparisons."""
    return bool(value) if isinstance(value, dbus.Boolean) else int(value)


@contextlib.contextmanager
def running(command, **options):
    """A process started with Popen's options; killed if it still runs at the end."""
    with subprocess.Popen(command, **options) as process:
        try:
            yield process
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


def raising(error_name, message):
    """Body of a mock method that answers with a D-Bus error."""
    return f'raise dbus.exceptions.DBusException({message!r}, name={error_name!r})'


# logind before systemd 257 knows the check flag but rejects the skip flag.
REJECTS_SKIP_FLAG = (f'if args[0] & {SKIP_INHIBITORS}: '
                     + raising('org.freedesktop.DBus.Error.InvalidArgs', 'Invalid flags parameter'))


class TorporaTestCase(dbusmock.DBusTestCase):
    """A private system bus per class, fresh mocks and a fresh profile per test."""

    # Added to the environment of every run, e.g. the display a subclass provides.
    extra_environment = {}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.start_system_bus()

    @classmethod
    def start_system_bus(cls):
        super().start_system_bus()
        cls._stop_bus_with_the_class('system')

    @classmethod
    def start_session_bus(cls):
        super().start_session_bus()
        cls._stop_bus_with_the_class('session')

    @classmethod
    def _stop_bus_with_the_class(cls, bus_type):
        # dbusmock keeps the bus's pid on its own base class and clears it only on
        # the class torn down, so a test class derived from another that has run
        # would leave its bus behind; a setUpClass that skips would too. The pid
        # is taken here and the bus stopped by a class cleanup, which runs in
        # both cases.
        pid = getattr(dbusmock.DBusTestCase, f'{bus_type}_bus_pid')
        setattr(dbusmock.DBusTestCase, f'{bus_type}_bus_pid', None)

        def stop():
            os.environ.pop(f'DBUS_{bus_type.upper()}_BUS_ADDRESS', None)
            dbusmock.DBusTestCase.stop_dbus(pid)

        cls.addClassCleanup(stop)

    def setUp(self):
        self.servers = []
        self.logind = None
        self.upower = None

    def tearDown(self):
        for server in self.servers:
            server.terminate()
            server.wait(timeout=MOCK_STOP_TIMEOUT_S)

    def spawn(self, template, parameters=None):
        server, mock = self.spawn_server_template(template, parameters or {})
        self.servers.append(server)
        return mock

    def spawn_logind(self, with_flags_code=''):
        """logind; with_flags_code is the body of the *WithFlags methods, None for a logind without them."""
        self.logind = self.spawn('logind')
        if with_flags_code is not None:
            for method in ('SuspendWithFlags', 'HibernateWithFlags'):
                self.add_logind_method(method, 't', with_flags_code)

    def add_logind_method(self, name, in_signature, code):
        self.logind.AddMethod(LOGIND_MANAGER, name, in_signature, '', code, dbus_interface=dbusmock.MOCK_IFACE)

    def spawn_upower_on_mains(self):
        self.upower = self.spawn('upower', {'OnBattery': False})
        self.upower.AddAC('AC', 'E2E mains adapter', dbus_interface=dbusmock.MOCK_IFACE)
        self.upower.AddChargingBattery('BAT0', 'E2E battery', 80.0, 1800, dbus_interface=dbusmock.MOCK_IFACE)
        self.set_display_device(state=1, percentage=80.0)  # charging

    def spawn_upower_on_battery(self):
        self.upower = self.spawn('upower', {'OnBattery': True})
        self.upower.AddDischargingBattery('BAT0', 'E2E battery', 60.0, 3600, dbus_interface=dbusmock.MOCK_IFACE)
        self.set_display_device(state=2, percentage=60.0)  # discharging

    def spawn_upower_off_mains_without_battery(self):
        # The template's display device is the one of a machine without a battery.
        self.upower = self.spawn('upower', {'OnBattery': True})

    def set_display_device(self, state, percentage):
        # Without the signature dbus-python would give every value the first one's type.
        self.upower.SetDeviceProperties(DISPLAY_DEVICE, dbus.Dictionary({
            'Type': dbus.UInt32(2),  # battery
            'State': dbus.UInt32(state),
            'Percentage': dbus.Double(percentage),
            'WarningLevel': dbus.UInt32(1),  # none
            'IsPresent': dbus.Boolean(True),
        }, signature='sv'), dbus_interface=dbusmock.MOCK_IFACE)

    def run_torpora(self, arguments=('/run',), **settings):
        """Runs Torpora (by default `Torpora /run`) with the given settings over the defaults."""
        with self.started_torpora(arguments, **settings) as process:
            stdout, stderr = process.communicate(timeout=RUN_TIMEOUT_S)
            return subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)

    def run_with_block_inhibitor(self, who, why, **settings):
        """Runs `Torpora /run` while who holds a block inhibitor of sleep for why."""
        lock = self.logind.Inhibit('sleep', who, why, 'block', dbus_interface=LOGIND_MANAGER)
        fd = lock.take()
        try:
            return self.run_torpora(**settings)
        finally:
            os.close(fd)

    @contextlib.contextmanager
    def started_torpora(self, arguments=('/run',), display=None, **settings):
        """Torpora started with the given settings; stopped if still running at the end.

        display: the X display to show the windows on; without one Torpora runs on the console.
        self.profile is the settings file meanwhile.
        """
        with self.torpora_environment(**settings) as environment:
            if display:
                environment['DISPLAY'] = display
            with running(self.torpora_command(arguments), env=environment, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) as process:
                process.profile = self.profile  # for reading what the run stored
                yield process

    @contextlib.contextmanager
    def torpora_environment(self, **settings):
        """The environment of a run without a display, its profile holding the given settings over the defaults
        (a setting given as None is left out), and no system-wide settings unless extra_environment names some."""
        values = {
            'Grace Period': 0,
            'Mains Enable': 1, 'Battery Enable': 1,
            'Mains Mode': 1, 'Battery Mode': 1,
            'Mains Nice': 0, 'Battery Nice': 0,
            'DOS Box': 1, 'Net Activity': 1,
        }
        values.update({name.replace('_', ' '): value for name, value in settings.items()})
        values = {name: value for name, value in values.items() if value is not None}
        with tempfile.TemporaryDirectory(prefix='torpora-e2e-') as config_home:
            profile = Path(config_home, 'Ostrelle', 'Torpora.ini')
            profile.parent.mkdir()
            profile.write_text('[Settings]\n' + ''.join(
                f'{name.replace(" ", "%20")}={value}\n' for name, value in values.items()))
            environment = {name: value for name, value in os.environ.items()
                           if name not in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM')}
            environment['XDG_CONFIG_HOME'] = config_home
            # The machine's own /etc/xdg must not reach the run.
            environment['XDG_CONFIG_DIRS'] = str(Path(config_home, 'no-system-settings'))
            environment['DBUS_SYSTEM_BUS_ADDRESS'] = os.environ['DBUS_SYSTEM_BUS_ADDRESS']
            environment.update(self.extra_environment)
            self.profile = profile
            yield environment

    def torpora_command(self, arguments):
        """How Torpora is started; a suite may start it through a wrapper."""
        return [TORPORA, *arguments]

    def sleep_calls(self):
        """The calls logind received that belong to suspending, oldest first."""
        calls = self.logind.GetCalls(dbus_interface=dbusmock.MOCK_IFACE)
        return [(str(method), [plain(argument) for argument in args])
                for _, method, args in calls if method in SLEEP_METHODS]

    def clear_calls(self):
        self.logind.ClearCalls(dbus_interface=dbusmock.MOCK_IFACE)

    def assertRun(self, run, status, stderr_has=None):
        details = f'status {run.returncode}, stderr:\n{run.stderr}'
        self.assertEqual(run.returncode, status, details)
        if stderr_has is not None:
            self.assertIn(stderr_has, run.stderr, details)

    def assertRequests(self, source):
        """Each mode and niceness of source ('Mains' or 'Battery') reaches logind as it should."""
        # The other source's settings differ, so that using them shows.
        other = {'Mains': 'Battery', 'Battery': 'Mains'}[source]
        for (mode, nice), calls in EXPECTED_CALLS.items():
            with self.subTest(mode=mode, nice=nice):
                self.clear_calls()
                run = self.run_torpora(**{f'{source}_Mode': mode, f'{source}_Nice': nice,
                                          f'{other}_Mode': 1 - mode, f'{other}_Nice': 1 - nice})
                self.assertRun(run, 0)
                self.assertEqual(self.sleep_calls(), calls)

    def assertSysfsBelieved(self):
        """A run takes the settings of the source sysfs points to, or ends with status 4 without one."""
        source = sysfs_source()
        run = self.run_torpora(Mains_Mode=0, Mains_Nice=1, Battery_Mode=1, Battery_Nice=1)
        if source is None:
            self.assertRun(run, 4, stderr_has=NO_POWER_SOURCE)
            self.assertEqual(self.sleep_calls(), [])
            return
        self.assertRun(run, 0)
        expected = EXPECTED_CALLS[(0, 1)] if source == 'Mains' else EXPECTED_CALLS[(1, 1)]
        self.assertEqual(self.sleep_calls(), expected, f'sysfs points to {source}')


class OnMainsTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def test_requests_the_mains_mode_and_niceness(self):
        self.assertRequests('Mains')

    def test_mains_disabled_does_nothing(self):
        run = self.run_torpora(Mains_Enable=0)
        self.assertRun(run, 0)
        self.assertEqual(run.stderr, '')
        self.assertEqual(self.sleep_calls(), [])


class OnBatteryTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        self.spawn_upower_on_battery()
        self.spawn_logind()

    def test_requests_the_battery_mode_and_niceness(self):
        self.assertRequests('Battery')

    def test_battery_disabled_alerts(self):
        run = self.run_torpora(Battery_Enable=0)
        self.assertRun(run, 3, stderr_has='Torpora: ')
        self.assertEqual(self.sleep_calls(), [])


class OffMainsWithoutBatteryTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        self.spawn_upower_off_mains_without_battery()
        self.spawn_logind()

    def test_no_power_source_applies(self):
        run = self.run_torpora()
        self.assertRun(run, 4, stderr_has=NO_POWER_SOURCE)
        self.assertEqual(self.sleep_calls(), [])


class RefusalTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def test_logind_errors_are_reported(self):
        busy = 'There is already a shutdown or sleep operation in progress'
        unsupported = 'Sleep verb "hibernate" not supported'
        cases = [
            # error, its message, mode, niceness, what the reason starts with
            ('org.freedesktop.login1.OperationInProgress', busy, 0, 0, busy),
            # polkit's "no" (a wrong password) and its agent giving up, as logind passes them on
            ('org.freedesktop.DBus.Error.AccessDenied', 'Permission denied', 1, 1,
             'Authorisation to hibernate was refused: the password was wrong'),
            ('org.freedesktop.DBus.Error.NoReply', 'Method call timed out', 0, 1,
             'Authorisation to suspend was not given in time'),
            ('org.freedesktop.DBus.Error.NotSupported', unsupported, 1, 0, unsupported),
        ]
        for error_name, message, mode, nice, reason in cases:
            with self.subTest(error=error_name):
                method = 'HibernateWithFlags' if mode else 'SuspendWithFlags'
                self.add_logind_method(method, 't', raising(error_name, message))
                self.clear_calls()
                run = self.run_torpora(Mains_Mode=mode, Mains_Nice=nice)
                self.assertRun(run, 6, stderr_has=NOT_SUSPENDED + reason)
                self.assertIn(message, run.stderr)
                self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(mode, nice)])

    def test_held_block_inhibitor_is_named(self):
        run = self.run_with_block_inhibitor('E2E Backup', 'Copying the photos', Mains_Mode=0, Mains_Nice=0)
        self.assertRun(run, 6, stderr_has=NOT_SUSPENDED)
        self.assertIn('E2E Backup', run.stderr)
        self.assertIn('Copying the photos', run.stderr)
        self.assertEqual(self.sleep_calls(), [('ListInhibitors', [])])

    def test_held_block_inhibitor_does_not_stop_just_do_it(self):
        run = self.run_with_block_inhibitor('E2E Backup', 'Copying the photos', Mains_Mode=0, Mains_Nice=1)
        self.assertRun(run, 0)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])


class OlderLogindTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()

    def test_without_with_flags_methods_uses_the_plain_call(self):
        self.spawn_logind(with_flags_code=None)
        for mode, nice, calls in [
            (0, 0, [('ListInhibitors', []), ('Suspend', [True])]),
            (1, 1, [('Hibernate', [True])]),
        ]:
            with self.subTest(mode=mode, nice=nice):
                self.clear_calls()
                self.assertRun(self.run_torpora(Mains_Mode=mode, Mains_Nice=nice), 0)
                self.assertEqual(self.sleep_calls(), calls)

    def test_rejected_skip_flag_falls_back_to_the_plain_call(self):
        self.spawn_logind(with_flags_code=REJECTS_SKIP_FLAG)
        for mode, nice, calls in [
            (0, 1, [('SuspendWithFlags', [SKIP_INHIBITORS]), ('Suspend', [True])]),
            (1, 1, [('HibernateWithFlags', [SKIP_INHIBITORS]), ('Hibernate', [True])]),
            (1, 0, EXPECTED_CALLS[(1, 0)]),
        ]:
            with self.subTest(mode=mode, nice=nice):
                self.clear_calls()
                self.assertRun(self.run_torpora(Mains_Mode=mode, Mains_Nice=nice), 0)
                self.assertEqual(self.sleep_calls(), calls)


class WithoutLogindTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()

    def test_absent_logind_is_reported(self):
        for nice in (0, 1):
            with self.subTest(nice=nice):
                run = self.run_torpora(Mains_Nice=nice)
                self.assertRun(run, 6, stderr_has=NOT_SUSPENDED + LOGIND_ABSENT)


def sysfs_source(root=Path('/sys/class/power_supply')):
    """'Mains', 'Battery' or None, as the machine's power supply classes tell it."""
    supplies = [entry for entry in root.iterdir()] if root.is_dir() else []

    def read(entry, name):
        try:
            return (entry / name).read_text().strip()
        except OSError:
            return ''

    mains = [entry for entry in supplies if read(entry, 'type') in ('Mains', 'USB')]
    batteries = [entry for entry in supplies
                 if read(entry, 'type') == 'Battery' and read(entry, 'scope') != 'Device']
    if any(read(entry, 'online') == '1' for entry in mains) or (not mains and not batteries):
        return 'Mains'
    # Chargers that tell nothing: a battery that charges is fed from outside.
    readable = mains and all(read(entry, 'online').isdigit() for entry in mains)
    if not readable and any(read(entry, 'status') == 'Charging' for entry in batteries):
        return 'Mains'
    return 'Battery' if batteries else None


class CountdownTest(TorporaTestCase):
    """The countdown without a display: a line on standard error per second."""

    def setUp(self):
        super().setUp()
        self.spawn_logind()
        self.spawn_upower_on_mains()

    def test_runs_out_and_suspends(self):
        run = self.run_torpora(Grace_Period=2, Mains_Mode=0, Mains_Nice=1)
        self.assertRun(run, 0)
        self.assertEqual(run.stderr.splitlines()[:3], [
            'P.C. suspending in 2 seconds.',
            'P.C. suspending in 1 second.',
            'P.C. suspending in 0 seconds.'])
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])

    def test_stopping_the_job_cancels(self):
        with self.started_torpora(Grace_Period=30) as process:
            # The first line shows that the countdown, and with it the signal handling, runs.
            self.assertEqual(process.stderr.readline(), 'P.C. suspending in 30 seconds.\n')
            process.send_signal(signal.SIGTERM)
            self.assertEqual(process.wait(timeout=RUN_TIMEOUT_S), 0)
        self.assertEqual(self.sleep_calls(), [])


class WithoutDisplayTest(TorporaTestCase):
    def setUp(self):
        super().setUp()
        self.spawn_logind()
        self.spawn_upower_on_mains()

    def test_settings_dialog_says_it_needs_a_display(self):
        run = self.run_torpora(arguments=())
        self.assertRun(run, 5, 'Torpora: the settings dialog needs a display.\n'
                               'Start "Torpora /run" to suspend with the stored settings without one.')
        self.assertEqual(self.sleep_calls(), [])


class WithoutUPowerTest(TorporaTestCase):
    """UPower absent: the power status comes from this machine's sysfs."""

    def setUp(self):
        super().setUp()
        self.spawn_logind()

    def test_requests_with_the_settings_sysfs_points_to(self):
        self.assertSysfsBelieved()


def tearDownModule():
    # dbusmock 0.28 forgets to remove the bus configuration it wrote.
    datadir = dbusmock.DBusTestCase._DBusTestCase__datadir
    if datadir:
        shutil.rmtree(datadir, ignore_errors=True)


def main(usage):
    """Runs the tests of the module started as the script against the executable named first."""
    global TORPORA
    if len(sys.argv) < 2:
        sys.exit(usage)
    TORPORA = sys.argv.pop(1)
    unittest.main(module='__main__')


if __name__ == '__main__':
    main(__doc__)
