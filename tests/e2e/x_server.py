"""A private X server for the end-to-end suites: Xvfb on a display number it
picks itself, since other suites run theirs at the same time, optionally with
a window manager that is waited for."""

import contextlib
import os
import random
import select
import socket
import subprocess
import time

# Starting a server or a window manager takes moments; these only keep a
# broken run from hanging the suite.
START_TIMEOUT_S = 30
STEP_TIMEOUT_S = 20

# What the window manager's start-up command prints once it manages the display.
MANAGING = 'the window manager manages the display'


class LineReader:
    """Lines of a pipe as they come, each wait bounded by a deadline."""

    def __init__(self, fd):
        self.fd = fd
        self.pending = b''

    def next(self, deadline):
        """The next line, or None once the deadline has passed or the pipe has ended."""
        while b'\n' not in self.pending:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([self.fd], [], [], remaining)[0]:
                return None
            chunk = os.read(self.fd, 4096)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b'\n', 1)
        return line.decode(errors='replace')


def xdotool(display, *arguments, check=True):
    """What xdotool printed on the display, word by word."""
    return subprocess.run(['xdotool', *arguments], env=dict(os.environ, DISPLAY=display), check=check,
                          capture_output=True, text=True, timeout=STEP_TIMEOUT_S).stdout.split()


def display_answers(number):
    """Whether anything takes connections for the display, on its path or its abstract socket."""
    for address in (f'/tmp/.X11-unix/X{number}', f'\0/tmp/.X11-unix/X{number}'):
        with socket.socket(socket.AF_UNIX) as probe:
            try:
                probe.connect(address)
                return True
            except OSError:
                pass
    return False


@contextlib.contextmanager
def unused_display():
    """The name of a display no X server holds, kept so while the context lasts.

    A number is taken only when neither its socket nor its lock file is there and
    nothing answers on it; its lock file then names this process, so that servers
    started meanwhile (Xvfb -displayfd, xvfb-run -a) pass it over."""
    start = random.randrange(1000, 30000)
    for number in range(start, start + 1000):
        if os.path.lexists(f'/tmp/.X11-unix/X{number}') or display_answers(number):
            continue
        lock = f'/tmp/.X{number}-lock'
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        try:
            os.write(fd, b'%10d\n' % os.getpid())
            os.close(fd)
            # A server may have come up between the look and the lock.
            if not display_answers(number):
                yield f':{number}'
                return
        finally:
            os.unlink(lock)
    raise RuntimeError('no unused X display number found')


class XServer:
    """Xvfb on a free display number, optionally managed by a window manager."""

    def __init__(self, window_manager=None):
        self.processes = []
        read_end, write_end = os.pipe()
        # -noreset: a server that resets when its last client leaves refuses the
        # clients that come meanwhile.
        self.processes.append(subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1024x768x24', '-noreset', '-nolisten', 'tcp'],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        # The server writes the number and the newline apart, and dies if the
        # pipe is closed in between.
        number = LineReader(read_end).next(time.monotonic() + START_TIMEOUT_S)
        os.close(read_end)
        if not number or not number.strip():
            self.close()
            raise RuntimeError('Xvfb did not start')
        self.name = ':' + number.strip()
        self.window_manager = window_manager
        if window_manager:
            # A window mapped while the manager is still starting may be left unmapped
            # and unmanaged for good. openbox runs its start-up command once it manages
            # the display, so nothing is shown before that command has spoken.
            manager = subprocess.Popen(
                [window_manager, '--sm-disable', '--startup', f'echo {MANAGING}'],
                env=dict(os.environ, DISPLAY=self.name), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            self.processes.append(manager)
            if not self.manager_says(manager, MANAGING):
                self.close()
                raise RuntimeError(f'{window_manager} did not start managing the display')

    @staticmethod
    def manager_says(manager, line):
        reader = LineReader(manager.stdout.fileno())
        deadline = time.monotonic() + START_TIMEOUT_S
        while (said := reader.next(deadline)) is not None:
            if said == line:
                return True
        return False

    def xdotool(self, *arguments, check=True):
        return xdotool(self.name, *arguments, check=check)

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait(timeout=STEP_TIMEOUT_S)
            if process.stdout:
                process.stdout.close()
        self.processes = []

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
