#!/usr/bin/python3
"""Torpora's Debian package on a real Debian 12 in qemu: systemd, logind, polkit, UPower.

Usage: check_real_system.py --deb PACKAGE [--cache DIRECTORY] [--jobs N] [--only NAME ...] [--list]

Each scenario boots its own throwaway snapshot of the cached guest image and
prints one line: "passed", or what Torpora did instead of what it should.
"""

import argparse
import concurrent.futures
import os
import sys
import tempfile
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from guest_image import GuestImage, PASSWORD, USER  # noqa: E402
from guest_machine import BOOT_TIMEOUT_S, GuestFailure, GuestMachine, probe_kvm  # noqa: E402

RULE = '/usr/share/doc/torpora/examples/50-torpora-suspend.rules'
EXAMPLES = '/usr/share/doc/torpora/examples'
USER_UNITS = f'/home/{USER}/.config/systemd/user'
# What each run may take at most, beyond its countdown: a guest without KVM is slow.
RUN_TIMEOUT_S = 90
# polkit's agent gives up on a password nobody types after about 25 s.
UNANSWERED_TIMEOUT_S = 120
REFUSED_AT_ONCE_S = 20
CRON_TIMEOUT_S = 150
# Text from Torpora and logind that the scenarios look for.
NOT_SUSPENDED = 'The computer was not suspended'
LAST_SECOND = 'P.C. suspending in 1 second.'
LOGIND_SUSPENDS = 'The system will suspend now!'
NEEDS_AUTHORISATION = 'The system requires authorisation to suspend'


class Misbehaved(Exception):
    """Torpora did not do what the scenario expects."""


def expect(condition, what, output=''):
    if not condition:
        detail = ' | '.join(line for line in output.strip().splitlines()[-3:]) if output else ''
        raise Misbehaved(what + (f' (it said: {detail})' if detail else ''))


def expect_suspended_run(guest, job, timeout=RUN_TIMEOUT_S):
    """The job suspends the guest to RAM, and ends with 0 after the wake."""
    slept = guest.sleeps_and_wakes(timeout)
    status, output = guest.session_job_result(job, RUN_TIMEOUT_S)
    expect(slept, f'the guest did not suspend; Torpora ended with {status}', output)
    expect(status == 0, f'after the wake Torpora ended with {status}, not 0', output)
    return output


def expect_refusal(guest, status, output, reason):
    expect(status == 6, f'Torpora ended with {status}, not 6', output)
    expect(reason in output, f'the reason does not say {reason!r}', output)
    expect(guest.monitor.status() == 'running', 'the guest is not running')


def block_inhibitor(guest):
    guest.must('systemd-run --unit=backup systemd-inhibit --what=sleep --mode=block --who=Backup --why=copying'
               ' sleep infinity')
    guest.must('for i in $(seq 100); do systemd-inhibit --list | grep -q Backup && break; sleep 0.2; done;'
               ' systemd-inhibit --list | grep -q Backup')


def install_rule(guest):
    guest.must(f'cp {RULE} /etc/polkit-1/rules.d/ && usermod --append --groups suspend {USER}')
    # polkitd reads its rules again when they change; give it the moment it takes.
    guest.must('sleep 2')


def tty1_suspends(guest):
    guest.settings(Grace_Period=2, Mains_Mode=0, Mains_Nice=0)
    output = expect_suspended_run(guest, guest.start_session_job('Torpora /run'))
    expect(LAST_SECOND in output, f'no {LAST_SECOND!r} line', output)
    expect('Press' not in output, 'the countdown asks for a key off a terminal', output)
    expect(LOGIND_SUSPENDS in guest.journal('-u', 'systemd-logind'), f'logind did not log {LOGIND_SUSPENDS!r}')


def block_refuses(guest):
    block_inhibitor(guest)
    guest.settings(Grace_Period=2, Mains_Mode=0, Mains_Nice=0)
    status, output = guest.session_job('Torpora /run', RUN_TIMEOUT_S)
    expect_refusal(guest, status, output, 'Sleep is blocked by Backup: copying')


def block_forced_with_rule(guest):
    block_inhibitor(guest)
    install_rule(guest)
    guest.settings(Grace_Period=2, Mains_Mode=0, Mains_Nice=1)
    expect_suspended_run(guest, guest.start_session_job('Torpora /run'))


def block_forced_unanswered(guest):
    block_inhibitor(guest)
    guest.settings(Grace_Period=2, Mains_Mode=0, Mains_Nice=1)
    # On tty1 the text agent asks for an administrator's password, which no one types.
    status, output = guest.session_job('Torpora /run', UNANSWERED_TIMEOUT_S)
    expect_refusal(guest, status, output, 'was not given in time')
    expect('administrator' in output, 'the reason does not say that an administrator is needed', output)


def cron_job(guest, rule):
    if rule:
        install_rule(guest)
    guest.settings(Grace_Period=2, Mains_Mode=0, Mains_Nice=0)
    guest.write_file('/tmp/crontab', '* * * * * /usr/bin/Torpora /run >/run/torpora-check/cron.out 2>&1;'
                     ' echo $? >/run/torpora-check/cron.status\n')
    guest.must(f'crontab -u {USER} /tmp/crontab')
    if rule:
        slept = guest.sleeps_and_wakes(CRON_TIMEOUT_S)
        expect(slept, 'the cron job did not suspend the guest')
    guest.must(f'for i in $(seq {CRON_TIMEOUT_S * 5}); do [ -e /run/torpora-check/cron.status ] && break;'
               f' sleep 0.2; done; crontab -u {USER} -r', timeout=CRON_TIMEOUT_S + 30)
    status, output = guest.shell('cat /run/torpora-check/cron.status /run/torpora-check/cron.out')
    expect(status == 0, 'the cron job did not run')
    first, _, output = output.partition('\n')
    expect(LAST_SECOND in output and 'Press' not in output,
           'the countdown line off a terminal is not a plain count', output)
    if rule:
        expect(first == '0', f'the cron job ended with {first}, not 0', output)
    else:
        expect_refusal(guest, int(first), output, NEEDS_AUTHORISATION)


def cron_without_rule(guest):
    cron_job(guest, rule=False)


def cron_with_rule(guest):
    cron_job(guest, rule=True)


def install_user_units(guest):
    guest.must(f'mkdir -p {USER_UNITS} && cp {EXAMPLES}/torpora-suspend.service {EXAMPLES}/torpora-suspend.timer'
               f' {USER_UNITS}/ && chown -R {USER}:users /home/{USER}/.config')
    guest.settings(Grace_Period=2, Mains_Mode=0, Mains_Nice=0)


def timer_logged_in(guest):
    install_user_units(guest)
    # What the timer starts when it falls due; waiting for 23:30 would take too long.
    job = guest.start_session_job('systemctl --user daemon-reload && systemctl --user start torpora-suspend.service')
    expect_suspended_run(guest, job)


def timer_logged_out(guest):
    install_user_units(guest)
    guest.must(f'loginctl enable-linger {USER} && systemctl stop getty@tty1.service')
    guest.must(f'for i in $(seq 100); do [ -z "$(loginctl show-user {USER} -p Sessions --value)" ] && break;'
               f' sleep 0.2; done; [ -z "$(loginctl show-user {USER} -p Sessions --value)" ]')
    user = f'--machine={USER}@ --user'
    guest.shell(f'systemctl {user} daemon-reload && systemctl {user} start torpora-suspend.service',
                timeout=RUN_TIMEOUT_S)
    status = guest.must(f'systemctl {user} show -p ExecMainStatus --value torpora-suspend.service').strip()
    output = guest.journal('_SYSTEMD_USER_UNIT=torpora-suspend.service')
    expect_refusal(guest, int(status or -1), output, NEEDS_AUTHORISATION)


def refused_before_countdown(guest, mode, reason):
    guest.settings(Grace_Period=30, Mains_Mode=mode, Mains_Nice=0)
    status, output = guest.session_job('Torpora /run', REFUSED_AT_ONCE_S)
    expect_refusal(guest, status, output, reason)
    expect('suspending in' not in output, 'the refusal came after a countdown', output)


def suspend_switched_off(guest):
    guest.write_file('/etc/systemd/sleep.conf.d/no-suspend.conf', '[Sleep]\nAllowSuspend=no\n')
    refused_before_countdown(guest, 0, 'or the administrator has switched it off')


def hibernate_without_swap(guest):
    refused_before_countdown(guest, 1, 'This computer cannot hibernate')


def serial_login(guest):
    console = guest.login_console
    for _ in range(30):
        console.type('\n')
        try:
            console.expect(r'login: $', 5)
            break
        except GuestFailure:
            pass
    console.type(USER + '\n')
    console.expect(r'Password: $', 30)
    console.type(PASSWORD + '\n')
    console.expect(r'\$ $', 60)
    return console


def serial_run(guest, grace, password):
    guest.settings(Grace_Period=grace, Mains_Mode=0, Mains_Nice=0)
    console = serial_login(guest)
    console.type('Torpora /run; echo "status=$?"\n')
    console.expect(r'Press Enter or Ctrl\+C to quit', 60)
    if password is None:
        console.type('\n')
    else:
        console.expect(r'AUTHENTICATING FOR org\.freedesktop\.login1\.suspend', 60)
        console.expect(r'Password: $', 30)
        # The agent turns echoing off just after its prompt; a password typed sooner is shown and lost.
        time.sleep(1)
        console.type(password + '\n')
    return console


def serial_right_password(guest):
    console = serial_run(guest, 2, PASSWORD)
    expect(guest.sleeps_and_wakes(RUN_TIMEOUT_S), 'the guest did not suspend after the right password')
    status = console.expect(r'status=(\d+)', RUN_TIMEOUT_S).group(1)
    expect(status == '0', f'after the wake Torpora ended with {status}, not 0', console.text[-300:])


def serial_wrong_password(guest):
    console = serial_run(guest, 2, 'not-the-password')
    status = int(console.expect(r'status=(\d+)', RUN_TIMEOUT_S).group(1))
    expect_refusal(guest, status, console.text, 'Authorisation to suspend was refused')


def serial_enter_cancels(guest):
    console = serial_run(guest, 20, None)
    status = console.expect(r'status=(\d+)', RUN_TIMEOUT_S).group(1)
    expect(status == '0', f'Enter during the countdown ended Torpora with {status}, not 0', console.text[-300:])
    expect(guest.monitor.status() == 'running', 'the guest is not running')


def hibernates(guest):
    guest.must('swapon /dev/vdb')
    guest.settings(Grace_Period=2, Mains_Mode=1, Mains_Nice=0)
    job = guest.start_session_job('Torpora /run')
    powered_off = guest.monitor.wait_event('SHUTDOWN', RUN_TIMEOUT_S * 3)
    if not powered_off:
        status, output = guest.session_job_result(job, 5)
        raise Misbehaved(f'the guest did not power off to hibernate; Torpora ended with {status}: {output[-200:]}')
    guest.monitor.execute('system_reset')
    guest.monitor.execute('cont')
    # Nothing is typed until the image is back: the kernel that boots to read it
    # would get it, and once a run lost the root shell that way.
    guest.wait_for_kernel_message('PM: hibernation: hibernation exit', BOOT_TIMEOUT_S)
    guest.resync(60)
    # The run's job file lives in /run: it is there after the boot only if the guest resumed.
    status, output = guest.session_job_result(job, RUN_TIMEOUT_S * 3)
    expect(status == 0, f'after resuming Torpora ended with {status}, not 0', output)
    expect('The system will hibernate now!' in guest.journal('-u', 'systemd-logind'), 'logind did not hibernate')


# name, what is checked, the scenario, whether the guest has a swap disk
SCENARIOS = [
    ('tty1-suspend', 'active tty1 session, to RAM, apps asked first: suspends, 0 after the wake', tty1_suspends,
     False),
    ('block-refuses', "root's block inhibitor, apps asked first: status 6 naming it", block_refuses, False),
    ('block-forced-rule', 'forced past the block with the shipped rule: suspends', block_forced_with_rule, False),
    ('block-forced-unanswered', "forced past the block, no one gives the administrator's password: status 6, "
     'not given in time', block_forced_unanswered, False),
    ('cron-no-rule', 'cron without the rule: status 6, needs authorisation, plain countdown line',
     cron_without_rule, False),
    ('cron-rule', 'cron with the shipped rule: suspends', cron_with_rule, False),
    ('timer-logged-in', 'the shipped user service while logged in: suspends', timer_logged_in, False),
    ('timer-logged-out', 'the shipped user service logged out (linger): status 6', timer_logged_out, False),
    ('suspend-switched-off', 'AllowSuspend=no: status 6 before any countdown, says so', suspend_switched_off, False),
    ('hibernate-no-swap', 'to disk without swap: status 6 before any countdown', hibernate_without_swap, False),
    ('serial-right-password', "serial console: the agent's prompt, the right password: suspends",
     serial_right_password, False),
    ('serial-wrong-password', 'serial console, a wrong password: status 6, authorisation refused',
     serial_wrong_password, False),
    ('serial-enter-cancels', 'serial console, Enter during the countdown: cancelled, status 0', serial_enter_cancels,
     False),
    ('hibernate', 'to disk with a swap disk and resume=: powers off, resumes, status 0', hibernates, True),
]


# Guests that never come up are the emulator's, not the package's: under TCG on a
# busy machine a guest kernel now and then stalls in its boot. Such a scenario
# boots once more in a fresh snapshot; a scenario that booted is never repeated.
BOOT_TRIES = 2


def boot(images, accelerator, directory, swap):
    """A guest ready for its scenario, or the GuestFailure of its boot."""
    guest = GuestMachine(*images, directory, accelerator, swap=swap)
    try:
        guest.wait_until_ready()
    except BaseException:
        guest.close()
        raise
    return guest


def run_scenario(scenario, images, accelerator, run_directory):
    name, _, function, swap = scenario
    started = time.monotonic()
    guest = None
    boot_failures = []
    try:
        for attempt in range(1, BOOT_TRIES + 1):
            directory = Path(run_directory) / (name if attempt == 1 else f'{name}-boot{attempt}')
            directory.mkdir()
            try:
                guest = boot(images, accelerator, directory, swap)
                break
            except GuestFailure as failure:
                boot_failures.append(f'{failure} (logs in {directory})')
                if attempt == BOOT_TRIES:
                    return name, False, 'FAILED (the guest did not boot): ' + '; then '.join(boot_failures)
        booted = time.monotonic() - started
        function(guest)
        again = f'; booted again after: {boot_failures[0]}' if boot_failures else ''
        return name, True, f'passed ({booted:.0f} s to boot, {time.monotonic() - started:.0f} s in all{again})'
    except Misbehaved as failure:
        return name, False, f'FAILED: {failure}'
    except GuestFailure as failure:
        return name, False, f'FAILED (the guest): {failure} (logs in {directory})'
    except Exception:
        (directory / 'error.log').write_text(traceback.format_exc())
        return name, False, f'FAILED (the check): {traceback.format_exc().strip().splitlines()[-1]}'
    finally:
        if guest:
            guest.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--deb', type=Path)
    parser.add_argument('--cache', default='/var/cache/torpora-real-system')
    # A guest's two processors each keep a core busy under TCG; a third core per
    # guest is left for the host, so that no guest kernel stalls for want of one.
    parser.add_argument('--jobs', type=int, default=max(1, (os.cpu_count() or 3) // 3))
    parser.add_argument('--only', nargs='*', default=[])
    parser.add_argument('--list', action='store_true')
    options = parser.parse_args()
    if options.list:
        for name, what, _, _ in SCENARIOS:
            print(f'{name:26} {what}')
        return 0
    chosen = [s for s in SCENARIOS if not options.only or s[0] in options.only]
    if not chosen or not options.deb:
        parser.error('name --deb and at least one known scenario')

    started = time.monotonic()
    images = GuestImage(options.cache, lambda text: print(f'real system: {text}', flush=True)).with_package(
        options.deb)
    run_directory = tempfile.mkdtemp(prefix='torpora-real-system-', dir='/var/tmp')
    accelerator = os.environ.get('TORPORA_CHECK_ACCEL') or (
        'kvm' if probe_kvm(images[1], images[2], run_directory) else 'tcg')
    print(f'real system: image ready after {time.monotonic() - started:.0f} s; {len(chosen)} scenarios with'
          f' {accelerator.upper()}, {options.jobs} at a time; logs in {run_directory}', flush=True)

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        # Hibernating and resuming take longest: those start first.
        runs = [pool.submit(run_scenario, scenario, images, accelerator, run_directory)
                for scenario in sorted(chosen, key=lambda scenario: not scenario[3])]
        for run in concurrent.futures.as_completed(runs):
            name, passed, line = run.result()
            failed += not passed
            print(f'{name}: {line}', flush=True)
    print(f'real system: {len(chosen) - failed} of {len(chosen)} scenarios passed in'
          f' {time.monotonic() - started:.0f} s', flush=True)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
