"""One qemu guest of the real-system check: its serial consoles, its QMP monitor.

Serial port 0 is a root shell for the check, port 1 a login prompt, port 2 the
kernel's console (written to a file). The guest's power state is read through
QMP: query-status and the SUSPEND, WAKEUP and SHUTDOWN events.
"""

import base64
import json
import os
import re
import shlex
import socket
import subprocess
import threading
import time
from pathlib import Path

from guest_image import JOBS, USER

MEMORY_MB = 1024
CPUS = 2
CONNECT_TIMEOUT_S = 30
BOOT_TIMEOUT_S = 300


class GuestFailure(Exception):
    """The guest did not do what the check waited for."""


def connect_unix(path):
    deadline = time.monotonic() + CONNECT_TIMEOUT_S
    while True:
        connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            connection.connect(str(path))
            return connection
        except OSError:
            connection.close()
            if time.monotonic() > deadline:
                raise
            time.sleep(0.1)


class SerialConsole:
    """A serial port of the guest on a unix socket: what it printed, and typing into it."""

    def __init__(self, path, log_path):
        self.connection = connect_unix(path)
        self.log = open(log_path, 'wb')
        self.text = ''
        self.seen = 0
        self.changed = threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        while True:
            try:
                data = self.connection.recv(4096)
            except OSError:
                data = b''
            if not data:
                return
            self.log.write(data)
            self.log.flush()
            with self.changed:
                self.text += data.decode('utf-8', 'replace').replace('\r', '')
                self.changed.notify_all()

    def expect(self, pattern, timeout, flags=0):
        """The first match of pattern in what came since the last match; GuestFailure after timeout."""
        compiled = re.compile(pattern, flags)
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                match = compiled.search(self.text, self.seen)
                if match:
                    self.seen = match.end()
                    return match
                left = deadline - time.monotonic()
                if left <= 0:
                    raise GuestFailure(f'no {pattern!r} on the console within {timeout:.0f} s')
                self.changed.wait(left)

    def type(self, text):
        self.connection.sendall(text.encode())

    def close(self):
        self.connection.close()
        self.log.close()


class Monitor:
    """The guest's QMP monitor: commands and the events it reported."""

    def __init__(self, path):
        self.connection = connect_unix(path)
        self.stream = self.connection.makefile('rb')
        self.events = []
        self.replies = []
        self.changed = threading.Condition()
        json.loads(self.stream.readline())  # the greeting
        threading.Thread(target=self.read, daemon=True).start()
        self.execute('qmp_capabilities')

    def read(self):
        for line in self.stream:
            message = json.loads(line)
            with self.changed:
                (self.events if 'event' in message else self.replies).append(message)
                self.changed.notify_all()

    def execute(self, command, timeout=30, **arguments):
        with self.changed:
            self.connection.sendall(json.dumps({'execute': command, 'arguments': arguments}).encode())
            if not self.changed.wait_for(lambda: self.replies, timeout):
                raise GuestFailure(f'QMP did not answer {command}')
            reply = self.replies.pop(0)
        if 'error' in reply:
            raise GuestFailure(f'QMP {command}: {reply["error"].get("desc")}')
        return reply['return']

    def status(self):
        return self.execute('query-status')['status']

    def wait_event(self, name, timeout):
        """Whether the event came (now or before) within timeout; each event counts once."""
        def find():
            return next((event for event in self.events if event['event'] == name), None)
        with self.changed:
            event = None
            if self.changed.wait_for(find, timeout):
                event = find()
                self.events.remove(event)
            return event is not None

    def close(self):
        self.connection.close()


class GuestMachine:
    """A guest booted from a throwaway snapshot of the image."""

    def __init__(self, image, kernel, initrd, directory, accelerator, swap=False):
        self.directory = Path(directory)
        self.jobs = 0
        overlay = self.directory / 'disk.qcow2'
        subprocess.run(['qemu-img', 'create', '-q', '-f', 'qcow2', '-b', str(image), '-F', 'raw', str(overlay)],
                       check=True)
        drives = ['-drive', f'file={overlay},if=virtio,format=qcow2']
        append = 'root=/dev/vda rw console=ttyS2 panic=-1'
        if swap:
            swap_disk = self.directory / 'swap.img'
            subprocess.run(['qemu-img', 'create', '-q', '-f', 'raw', str(swap_disk), '2G'], check=True)
            subprocess.run(['mkswap', '-q', str(swap_disk)], check=True)
            drives += ['-drive', f'file={swap_disk},if=virtio,format=raw']
            append += ' resume=/dev/vdb'
        sockets = {name: self.directory / f'{name}.sock' for name in ('qmp', 'ttyS0', 'ttyS1')}
        cpu = ['-cpu', 'host'] if accelerator == 'kvm' else []
        arguments = [
            'qemu-system-x86_64', '-accel', accelerator, *cpu, '-m', str(MEMORY_MB), '-smp', str(CPUS),
            '-display', 'none', '-vga', 'std', '-no-shutdown', '-nic', 'none',
            '-kernel', str(kernel), '-initrd', str(initrd), '-append', append, *drives,
            '-qmp', f'unix:{sockets["qmp"]},server=on,wait=off',
            '-chardev', f'socket,id=ttyS0,path={sockets["ttyS0"]},server=on,wait=off', '-serial', 'chardev:ttyS0',
            '-chardev', f'socket,id=ttyS1,path={sockets["ttyS1"]},server=on,wait=off', '-serial', 'chardev:ttyS1',
            '-serial', f'file:{self.directory / "kernel-console.log"}',
        ]
        with open(self.directory / 'qemu.log', 'wb') as log:
            self.qemu = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        try:
            self.monitor = Monitor(sockets['qmp'])
            self.shell_console = SerialConsole(sockets['ttyS0'], self.directory / 'ttyS0.log')
            self.login_console = SerialConsole(sockets['ttyS1'], self.directory / 'ttyS1.log')
        except Exception:
            self.qemu.kill()
            raise

    # The root shell on ttyS0.

    def wait_for_shell(self):
        deadline = time.monotonic() + BOOT_TIMEOUT_S
        while True:
            try:
                self.shell_console.expect(r'torpora-guest:\S*# ', 10)
                break
            except GuestFailure:
                if time.monotonic() > deadline or self.qemu.poll() is not None:
                    raise GuestFailure(f'the guest gave no root shell within {BOOT_TIMEOUT_S} s')
                self.shell_console.type('\n')
        self.shell_console.type("stty -echo; PS1='' PS2=''; export SYSTEMD_PAGER= SYSTEMD_COLORS=0\n")
        self.shell('true')

    def shell(self, command, timeout=60):
        """Runs command in the root shell: its status and its output (standard error too)."""
        self.jobs += 1
        begin, end = f'__begin{self.jobs}__', f'__end{self.jobs}__'
        self.shell_console.type(f'echo {begin}; {{ {command}\n}} 2>&1; echo {end}=$?\n')
        match = self.shell_console.expect(rf'{begin}\n(.*?){end}=(\d+)\n', timeout, re.DOTALL)
        return int(match.group(2)), match.group(1)

    def must(self, command, timeout=60):
        status, output = self.shell(command, timeout)
        if status != 0:
            raise GuestFailure(f'{command!r} ended with {status}: {output.strip()[-300:]}')
        return output

    def write_file(self, path, text, owner='root:root', mode='644'):
        encoded = base64.b64encode(text.encode()).decode()
        self.must(f'mkdir -p "$(dirname {shlex.quote(path)})" && echo {encoded} | base64 -d >{shlex.quote(path)}'
                  f' && chown {owner} {shlex.quote(path)} && chmod {mode} {shlex.quote(path)}')

    def wait_until_ready(self):
        """Booted, with the user's tty1 session active on the seat and its job runner listening."""
        self.wait_for_shell()
        self.shell('systemctl is-system-running --wait', timeout=BOOT_TIMEOUT_S)
        state = f'loginctl show-user {USER} -p State --value'
        self.must(f'for i in $(seq 600); do [ "$({state})" = active ] && break; sleep 0.2; done;'
                  f' [ "$({state})" = active ]', timeout=150)
        status, _ = self.session_job('true', timeout=60)
        if status != 0:
            raise GuestFailure('the tty1 session runs no jobs')

    # Jobs for the user's tty1 session.

    def start_session_job(self, command):
        self.jobs += 1
        name = f'job{self.jobs}'
        self.write_file(f'{JOBS}/{name}.new', command + '\n')
        self.must(f'mv {JOBS}/{name}.new {JOBS}/{name}.job')
        return name

    def session_job_result(self, name, timeout):
        ticks = int(timeout * 5)
        status, output = self.shell(
            f'for i in $(seq {ticks}); do [ -e {JOBS}/{name}.status ] && break; sleep 0.2; done;'
            f' cat {JOBS}/{name}.status && cat {JOBS}/{name}.out', timeout=timeout + 30)
        if status != 0:
            raise GuestFailure(f'the tty1 session did not finish its job within {timeout:.0f} s')
        first, _, rest = output.partition('\n')
        return int(first), rest

    def session_job(self, command, timeout):
        return self.session_job_result(self.start_session_job(command), timeout)

    def settings(self, **values):
        lines = ['[Settings]'] + [f'{key.replace("_", " ")}={value}' for key, value in values.items()]
        self.write_file(f'/home/{USER}/.config/Ostrelle/Torpora.ini', '\n'.join(lines) + '\n', owner=f'{USER}:users')
        self.must(f'chown -R {USER}:users /home/{USER}/.config')

    def journal(self, *arguments):
        return self.must('journalctl -b --no-pager -o cat ' + ' '.join(shlex.quote(a) for a in arguments))

    # The guest's power state.

    def sleeps_and_wakes(self, timeout):
        """Whether the guest suspended to RAM within timeout; if so it is woken again."""
        if not self.monitor.wait_event('SUSPEND', timeout):
            return False
        if self.monitor.status() != 'suspended':
            raise GuestFailure(f'SUSPEND came but QMP says {self.monitor.status()!r}')
        self.monitor.execute('system_wakeup')
        if not self.monitor.wait_event('WAKEUP', 60):
            raise GuestFailure('the guest did not wake')
        # QEMU's wake only starts the firmware: the kernel then brings its devices
        # and CPUs back, which under TCG can take long, and its shell answers after.
        self.wait_for_kernel_message('PM: suspend exit', BOOT_TIMEOUT_S)
        self.resync(60)
        return True

    def wait_for_kernel_message(self, text, timeout):
        """Waits until the kernel's console (a file) shows text; GuestFailure after timeout."""
        log = self.directory / 'kernel-console.log'
        deadline = time.monotonic() + timeout
        while text not in log.read_text(errors='replace'):
            if time.monotonic() > deadline:
                raise GuestFailure(f'no {text!r} on the kernel\'s console within {timeout:.0f} s')
            time.sleep(0.5)

    def resync(self, timeout):
        """Waits until the root shell answers again: what is typed while the guest wakes can be lost."""
        for _ in range(int(timeout / 5)):
            try:
                self.shell_console.type('\n')
                self.shell('true', timeout=5)
                return
            except GuestFailure:
                pass
        raise GuestFailure('the root shell did not answer after the wake')

    def close(self):
        try:
            self.monitor.execute('quit', timeout=5)
        except (GuestFailure, OSError):
            pass
        try:
            self.qemu.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.qemu.kill()
            self.qemu.wait()
        for console in (self.shell_console, self.login_console):
            console.close()
        self.monitor.close()
        for disk in ('disk.qcow2', 'swap.img'):
            (self.directory / disk).unlink(missing_ok=True)


def probe_kvm(kernel, initrd, directory, timeout=15):
    """Whether a guest kernel boots to the point of looking for its root under KVM here."""
    if not os.access('/dev/kvm', os.R_OK | os.W_OK):
        return False
    log = Path(directory) / 'kvm-probe.log'
    arguments = ['qemu-system-x86_64', '-accel', 'kvm', '-cpu', 'host', '-m', '256', '-display', 'none',
                 '-no-reboot', '-nic', 'none', '-kernel', str(kernel), '-initrd', str(initrd),
                 '-append', 'console=ttyS0 panic=-1 rdinit=/no-such-init root=/dev/no-such-disk',
                 '-serial', f'file:{log}']
    try:
        subprocess.run(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=timeout)
    except subprocess.TimeoutExpired:
        return False
    return log.exists() and 'Kernel panic' in log.read_text(errors='replace')
