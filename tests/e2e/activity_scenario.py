#!/usr/bin/python3
"""Runs Torpora beside one kind of network traffic, inside fresh network, process
and mount namespaces that the caller made (`unshare --net --pid --mount --fork
--mount-proc`). Torpora's output is passed on and its exit status is this
script's.

Usage: activity_scenario.py [--display DISPLAY] CASE TORPORA [TORPORA'S ARGUMENTS...]

With a display, Torpora runs on it and the scenario presses "Suspend" in the
settings dialog one second after the dialog has appeared.
"""

import contextlib
import fcntl
import os
import socket
import subprocess
import struct
import sys
import termios
import threading
import time

from x_server import xdotool

# Addresses of the documentation range, made only inside these namespaces.
HERE = '192.0.2.1'
NAS = '192.0.2.2'
NAS_NAMESPACE = 'torpora-nas'

# Generous bounds that only keep a broken scenario from hanging.
STEP_TIMEOUT_S = 20
RUN_TIMEOUT_S = 60

CHUNK = b'x' * 16384


def run(*command):
    subprocess.run(command, check=True, timeout=STEP_TIMEOUT_S)


class Sink:
    """A server that accepts connections on address:port and reads all they send."""

    def __init__(self, address, port):
        self.listener = socket.create_server((address, port))
        self.listener.settimeout(STEP_TIMEOUT_S)
        self.accepted = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.accepted.append(connection)
            threading.Thread(target=self._drain, args=(connection,), daemon=True).start()

    @staticmethod
    def _drain(connection):
        with contextlib.suppress(OSError):
            while connection.recv(65536):
                pass


def wait_until_delivered(connection):
    """Returns once the peer has acknowledged everything sent on connection."""
    deadline = time.monotonic() + STEP_TIMEOUT_S
    # For a TCP socket the output queue counts what is unsent or not yet acknowledged.
    while struct.unpack('i', fcntl.ioctl(connection, termios.TIOCOUTQ, b'\0' * 4))[0]:
        if time.monotonic() > deadline:
            raise AssertionError(f'the peer did not take what was sent within {STEP_TIMEOUT_S} s')
        time.sleep(0.01)


class Sender:
    """A client that sends a chunk every few milliseconds until stopped."""

    def __init__(self, address, port):
        self.connection = socket.create_connection((address, port), timeout=STEP_TIMEOUT_S)
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self._send, daemon=True)
        self.thread.start()

    def _send(self):
        with contextlib.suppress(OSError):
            while not self.stopped.wait(0.01):
                self.connection.sendall(CHUNK)

    def stop(self):
        self.stopped.set()
        self.thread.join(STEP_TIMEOUT_S)
        self.connection.close()


def short_connection(address, port, lifetime_s=1.0):
    """A connection that sends a little every tenth of a second and closes after lifetime_s."""
    with socket.create_connection((address, port), timeout=STEP_TIMEOUT_S) as connection:
        ends = time.monotonic() + lifetime_s
        while time.monotonic() < ends:
            connection.sendall(CHUNK)
            time.sleep(0.1)


@contextlib.contextmanager
def continuous(address, port):
    Sink(address, port)
    sender = Sender(address, port)
    try:
        yield
    finally:
        sender.stop()


@contextlib.contextmanager
def nas_over_veth():
    """A second network namespace with a server on port 445, reached over a veth pair."""
    # A private /run/netns, so that the namespace's name is seen by no one else.
    os.makedirs('/run/netns', exist_ok=True)
    run('mount', '-t', 'tmpfs', 'netns', '/run/netns')
    run('ip', 'netns', 'add', NAS_NAMESPACE)
    run('ip', 'link', 'add', 'veth-here', 'type', 'veth', 'peer', 'name', 'veth-nas', 'netns', NAS_NAMESPACE)
    run('ip', 'address', 'add', f'{HERE}/24', 'dev', 'veth-here')
    run('ip', 'link', 'set', 'veth-here', 'up')
    run('ip', '-n', NAS_NAMESPACE, 'address', 'add', f'{NAS}/24', 'dev', 'veth-nas')
    run('ip', '-n', NAS_NAMESPACE, 'link', 'set', 'veth-nas', 'up')
    server = subprocess.Popen(
        ['ip', 'netns', 'exec', NAS_NAMESPACE, sys.executable, __file__, 'serve', NAS, '445'],
        stdout=subprocess.PIPE, text=True)
    try:
        # The server says when it listens.
        if server.stdout.readline() != 'listening\n':
            raise RuntimeError('the server in the second namespace did not start')
        sender = Sender(NAS, 445)
        try:
            yield
        finally:
            sender.stop()
    finally:
        server.kill()
        server.wait(timeout=STEP_TIMEOUT_S)


@contextlib.contextmanager
def old_idle_connection():
    """A connection that carried traffic before Torpora started and is idle since."""
    Sink('127.0.0.1', 445)
    with socket.create_connection(('127.0.0.1', 445), timeout=STEP_TIMEOUT_S) as connection:
        for _ in range(64):
            connection.sendall(CHUNK)
        # Otherwise the tail of the transfer may still be on its way when the run starts.
        wait_until_delivered(connection)
        yield


@contextlib.contextmanager
def listening_on_445():
    Sink('127.0.0.1', 445)
    yield


# How long the settings dialog stays open before "Suspend" is pressed.
DIALOG_OPEN_S = 1.0


def press_suspend_after_a_second(display):
    """Presses the settings dialog's default button, "Suspend", a second after it appeared."""
    window = xdotool(display, 'search', '--sync', '--onlyvisible', '--name', '^Torpora$')[0]
    time.sleep(DIALOG_OPEN_S)
    xdotool(display, 'windowfocus', '--sync', window)
    xdotool(display, 'key', 'Return')


# Each case: what runs before Torpora starts, and what runs once its countdown has begun.
CASES = {
    'continuous-445': (lambda: continuous('127.0.0.1', 445), None),
    'continuous-446': (lambda: continuous('127.0.0.1', 446), None),
    'short-connection': (listening_on_445, lambda: short_connection('127.0.0.1', 445)),
    'client-over-veth': (nas_over_veth, None),
    'idle-new-connection': (listening_on_445, lambda: socket.create_connection(('127.0.0.1', 445))),
    'old-idle-connection': (old_idle_connection, None),
}


def serve(address, port):
    """The server of the second namespace; it runs until killed."""
    sink = Sink(address, int(port))
    sink.listener.settimeout(None)
    print('listening', flush=True)
    threading.Event().wait()


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == 'serve':
        serve(*sys.argv[2:4])
        return
    arguments = sys.argv[1:]
    display = None
    if arguments[:1] == ['--display']:
        display, arguments = arguments[1], arguments[2:]
    if len(arguments) < 2:
        sys.exit(__doc__)
    case, torpora, *arguments = arguments
    before, during_countdown = CASES[case]
    run('ip', 'link', 'set', 'lo', 'up')
    environment = dict(os.environ, DISPLAY=display) if display else os.environ
    kept = []
    with before():
        with subprocess.Popen([torpora, *arguments], env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) as process:
            try:
                if display:
                    press_suspend_after_a_second(display)
                    first_line = ''
                else:
                    # The countdown's first line shows that the probes run.
                    first_line = process.stderr.readline()
                if during_countdown:
                    kept.append(during_countdown())
                stdout, stderr = process.communicate(timeout=RUN_TIMEOUT_S)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
    sys.stdout.write(stdout)
    sys.stderr.write(first_line + stderr)
    sys.exit(process.returncode)


if __name__ == '__main__':
    main()
