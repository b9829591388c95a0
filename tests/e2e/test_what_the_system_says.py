#!/usr/bin/python3
"""Runs `Torpora /run` where logind says no, asks for authorisation, or is not there.

Usage: test_what_the_system_says.py PATH_OF_TORPORA [unittest arguments]
"""

import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path

import test_unattended_run as e2e
# tearDownModule is imported for unittest, which looks for it in the module it runs.
from test_unattended_run import EXPECTED_CALLS, NOT_SUSPENDED, RUN_TIMEOUT_S, TorporaTestCase, raising, tearDownModule
from test_where_it_runs import Terminal

AUTHORISATION_REQUIRED = 'org.freedesktop.DBus.Error.InteractiveAuthorizationRequired'
AUTHORISATION_MESSAGE = 'Interactive authentication required.'
NEEDS_AUTHORISATION = 'The system requires authorisation to suspend from this session'

# A stand-in for polkit's text agent: notes how it was started, says it is
# ready by closing the notify descriptor, and notes when it is ended.
AGENT_START = '''#!/usr/bin/python3
import os, signal, sys
here = os.path.dirname(os.path.abspath(__file__))
log = os.path.join(here, 'agent.log')
arguments = sys.argv[1:]
with open(log, 'a') as out:
    out.write('started ' + ' '.join(arguments) + '\\n')
with open(os.path.join(here, 'agent.pid'), 'w') as out:
    out.write(str(os.getpid()))
os.close(int(arguments[arguments.index('--notify-fd') + 1]))
'''
FAKE_AGENT = AGENT_START + '''def end(*_):
    with open(log, 'a') as out:
        out.write('ended\\n')
    sys.exit(0)
signal.signal(signal.SIGTERM, end)
while True:
    signal.pause()
'''
# The agent of a background job, stopped as it reads the terminal (SIGTTIN):
# it sees no signal but SIGKILL until it is let go on.
STOPPED_AGENT = AGENT_START + '''os.kill(os.getpid(), signal.SIGSTOP)
while True:
    signal.pause()
'''
# A run whose agent ends as it should is over within moments.
AGENT_RUN_TIMEOUT_S = 20


class AbilityCheckTest(TorporaTestCase):
    """logind's CanSuspend / CanHibernate, asked before the countdown."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.spawn_logind()

    def answer(self, method, code):
        self.logind.AddMethod(e2e.LOGIND_MANAGER, method, '', 's', code, dbus_interface=e2e.dbusmock.MOCK_IFACE)

    def test_answers(self):
        cases = [
            # mode, CanSuspend's code, CanHibernate's code, status, stderr has, calls
            (1, 'ret = "yes"', 'ret = "na"', 6, 'cannot hibernate: hibernation is not supported here or has been'
                                                ' switched off by the administrator, or there is no swap space', []),
            (0, 'ret = "na"', 'ret = "yes"', 6, 'cannot suspend to RAM: the kernel or the hardware does not support'
                                                ' it, or the administrator has switched it off.', []),
            (1, 'ret = "yes"', 'ret = "no"', 6, 'You are not allowed to hibernate this computer.', []),
            (0, 'ret = "challenge"', 'ret = "na"', 0, '', EXPECTED_CALLS[(0, 1)]),
            (1, 'ret = "na"', 'ret = "yes"', 0, '', EXPECTED_CALLS[(1, 1)]),
            (1, 'ret = "yes"', raising('org.freedesktop.DBus.Error.AccessDenied', 'Nope'), 0, '',
             EXPECTED_CALLS[(1, 1)]),
        ]
        for mode, can_suspend, can_hibernate, status, stderr_has, calls in cases:
            with self.subTest(mode=mode, can_suspend=can_suspend, can_hibernate=can_hibernate):
                self.answer('CanSuspend', can_suspend)
                self.answer('CanHibernate', can_hibernate)
                self.clear_calls()
                # A long countdown: a refusal that came after it would not come in time.
                with self.started_torpora(Grace_Period=30 if status else 0, Mains_Mode=mode, Mains_Nice=1) as process:
                    _, stderr = process.communicate(timeout=10 if status else RUN_TIMEOUT_S)
                self.assertEqual(process.returncode, status, stderr)
                if status:
                    self.assertTrue(stderr.startswith(NOT_SUSPENDED), stderr)
                    self.assertNotIn('suspending in', stderr)
                self.assertIn(stderr_has, stderr)
                self.assertEqual(self.sleep_calls(), calls)
                asked = [str(method) for _, method, _ in self.logind.GetCalls(dbus_interface=e2e.dbusmock.MOCK_IFACE)
                         if method in ('CanSuspend', 'CanHibernate')]
                self.assertEqual(asked, ['CanHibernate' if mode else 'CanSuspend'])


class AuthorisationTest(TorporaTestCase):
    """A suspend that needs the user's password."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()
        self.agent_dir = Path(tempfile.mkdtemp(prefix='torpora-agent-'))
        self.addCleanup(shutil.rmtree, self.agent_dir, ignore_errors=True)
        agent = self.agent_dir / 'pkttyagent'
        agent.write_text(FAKE_AGENT)
        agent.chmod(0o755)
        self.agent_log = self.agent_dir / 'agent.log'
        # As polkit does: authorised only while an agent is there to ask.
        self.spawn_logind(with_flags_code=(
            f'import os\n'
            f'log = {str(self.agent_log)!r}\n'
            f'if not os.path.exists(log) or open(log).read().endswith("ended\\n"): '
            + raising(AUTHORISATION_REQUIRED, AUTHORISATION_MESSAGE)))

    def agent_runs(self):
        return self.agent_log.read_text().splitlines() if self.agent_log.exists() else []

    @contextlib.contextmanager
    def environment(self):
        with self.torpora_environment(Mains_Mode=0, Mains_Nice=1) as environment:
            environment['PATH'] = f'{self.agent_dir}:{os.environ["PATH"]}'
            yield environment

    def test_text_agent_on_a_terminal(self):
        with self.environment() as environment:
            terminal = Terminal(['/run'], environment)
            try:
                status = terminal.wait()
            finally:
                terminal.close()
        self.assertEqual(status, 0, terminal.output)
        # Before the agent may prompt, so that the line does not break into its prompt.
        self.assertIn(b'Torpora: The system is being asked to suspend; it may ask for a password.\r\n', terminal.output)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])
        runs = self.agent_runs()
        self.assertEqual(len(runs), 2, runs)
        self.assertRegex(runs[0], r'^started --process [0-9]+ --notify-fd [0-9]+ --fallback$')
        self.assertEqual(runs[1], 'ended')

    def test_stopped_agent_does_not_hold_up_the_run(self):
        (self.agent_dir / 'pkttyagent').write_text(STOPPED_AGENT)
        with self.environment() as environment:
            terminal = Terminal(['/run'], environment)
            try:
                status = terminal.wait(timeout=AGENT_RUN_TIMEOUT_S)
            finally:
                terminal.close()
                self.addCleanup(self.kill_agent)
        self.assertEqual(status, 0, terminal.output)
        self.assertEqual(self.sleep_calls(), EXPECTED_CALLS[(0, 1)])
        self.assertFalse(os.path.exists(f'/proc/{self.agent_pid()}'), 'the agent was left behind')

    def agent_pid(self):
        return int((self.agent_dir / 'agent.pid').read_text())

    def kill_agent(self):
        # Only while the pid is still the agent's: once reaped, it may be anyone's.
        with contextlib.suppress(FileNotFoundError, ValueError, ProcessLookupError):
            pid = self.agent_pid()
            if str(self.agent_dir).encode() in Path(f'/proc/{pid}/cmdline').read_bytes():
                os.kill(pid, signal.SIGKILL)

    def test_refused_without_anyone_to_ask(self):
        cases = [
            ('no terminal', {}),
            ('a display whose session has its own agent', {'QT_QPA_PLATFORM': 'offscreen'}),
        ]
        for name, changes in cases:
            with self.subTest(name):
                self.clear_calls()
                with self.environment() as environment:
                    environment.update(changes)
                    if changes:
                        # The alert of a display is a message box; let the mock accept so that none opens.
                        self.add_logind_method('SuspendWithFlags', 't', '')
                    run = subprocess.run([e2e.TORPORA, '/run'], env=environment, stdin=subprocess.DEVNULL,
                                         capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
                self.assertEqual(self.agent_runs(), [])
                if changes:
                    self.assertRun(run, 0)
                    continue
                self.assertRun(run, 6, stderr_has=NOT_SUSPENDED + NEEDS_AUTHORISATION)
                self.assertIn('polkit rule', run.stderr)
                self.assertIn(f'({AUTHORISATION_MESSAGE})', run.stderr)


class ReadableReasonTest(TorporaTestCase):
    """The bus's own errors become sentences, with the raw reason after them (logind's absence: WithoutLogindTest)."""

    def setUp(self):
        super().setUp()
        self.spawn_upower_on_mains()

    def test_no_system_bus(self):
        with self.torpora_environment(Mains_Mode=0, Mains_Nice=1) as environment:
            environment['DBUS_SYSTEM_BUS_ADDRESS'] = 'unix:path=/nonexistent/system_bus_socket'
            run = subprocess.run([e2e.TORPORA, '/run'], env=environment, stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
        if run.returncode == 4:
            self.skipTest('without UPower, the sysfs of this machine shows no power source to run on')
        self.assertRun(run, 6, stderr_has=NOT_SUSPENDED
                       + 'The system message bus is not running. (Not connected to D-Bus server)')


if __name__ == '__main__':
    e2e.main(__doc__)
