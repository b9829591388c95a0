"""The Debian 12 guest of the real-system check: built with debootstrap, cached.

The base image (the system, its user and its consoles) is keyed by what goes into
it; the image with Torpora's package installed is keyed by the base and the
package's hash, so that a change of the program rebuilds only that step.
"""

import fcntl
import glob
import hashlib
import io
import json
import re
import shutil
import subprocess
import tarfile
import tempfile
from pathlib import Path

SUITE = 'bookworm'
PACKAGES = ['systemd-sysv', 'linux-image-amd64', 'udev', 'dbus', 'libpam-systemd', 'polkitd', 'pkexec',
            'upower', 'cron', 'xdg-utils']
USER = 'alice'
# A throwaway guest's only account with a password; it never leaves the check's machine.
PASSWORD = 'torpora-check'
IMAGE_SIZE = '4G'
# The directory through which the check hands jobs to the user's tty1 session.
JOBS = '/run/torpora-check'

# Runs, as the tty1 session's own processes, the job files the check drops in
# JOBS; each job's output and status go beside it.
SESSION_RUNNER = f'''#!/bin/bash
cd {JOBS} || exit 1
while :; do
    for job in *.job; do
        [ -e "$job" ] || continue
        name=${{job%.job}}
        mv "$job" "$name.running"
        bash "$name.running" >"$name.out" 2>&1
        echo $? >"$name.status.new"
        mv "$name.status.new" "$name.status"
    done
    sleep 0.2
done
'''

GUEST_FILES = {
    'etc/hostname': 'torpora-guest\n',
    'etc/hosts': '127.0.0.1 localhost\n127.0.1.1 torpora-guest\n',
    'etc/fstab': '/dev/vda / ext4 rw,errors=remount-ro 0 1\n',
    # The user's active seat session: logged in on tty1 at boot.
    'etc/systemd/system/getty@tty1.service.d/autologin.conf':
        f'[Service]\nExecStart=\nExecStart=-/sbin/agetty --autologin {USER} --noclear %I $TERM\n',
    # The check's own console: a root shell on the first serial port. It is no
    # login session, so that logind sees the user's sessions only, as on a laptop
    # with one user (another user's session makes polkit ask for more).
    'etc/systemd/system/torpora-check-shell.service':
        '[Unit]\nDescription=The check\'s root shell\n'
        '[Service]\nExecStart=/bin/bash --login\nStandardInput=tty\nTTYPath=/dev/ttyS0\nTTYReset=yes\n'
        'Environment=TERM=dumb HOME=/root\nWorkingDirectory=/root\nRestart=always\n',
    'etc/tmpfiles.d/torpora-check.conf': f'd {JOBS} 0777 root root -\n',
    'usr/local/bin/torpora-check-session': SESSION_RUNNER,
    f'home/{USER}/.bash_profile': '[ "$(tty)" = /dev/tty1 ] && exec /usr/local/bin/torpora-check-session\n'
                                  '. ~/.profile\n',
}
# The serial ports: 0 the check's root shell, 1 a login prompt, 2 the kernel's console.
ENABLED_UNITS = {
    'getty.target.wants/getty@tty1.service': '/lib/systemd/system/getty@.service',
    'multi-user.target.wants/torpora-check-shell.service': '/etc/systemd/system/torpora-check-shell.service',
    'getty.target.wants/serial-getty@ttyS1.service': '/lib/systemd/system/serial-getty@.service',
}
MASKED_UNITS = ['serial-getty@ttyS0.service', 'serial-getty@ttyS2.service', 'apt-daily.timer',
                'apt-daily-upgrade.timer', 'e2scrub_all.timer',
                'fstrim.timer', 'man-db.timer']

# Mounts what a chroot needs in a private mount namespace, then runs the command.
# The paths and the command come as arguments, never as text of the script.
CHROOT_SCRIPT = '''set -e
root=$1; archives=$2; shift 2
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
[ -z "$archives" ] || mount --bind "$archives" "$root/var/cache/apt/archives"
exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
'''


def archive_mirror():
    """The Debian archive that apt uses here, from its sources."""
    for path in ['/etc/apt/sources.list', *sorted(glob.glob('/etc/apt/sources.list.d/*'))]:
        try:
            text = Path(path).read_text()
        except OSError:
            continue
        if path.endswith('.sources'):
            for stanza in re.split(r'\n\s*\n', text):
                fields = dict(re.findall(r'^([\w-]+):\s*(.*)$', stanza, re.MULTILINE))
                if 'deb' in fields.get('Types', '').split() and SUITE in fields.get('Suites', '').split():
                    return fields['URIs'].split()[0]
        else:
            for line in text.splitlines():
                words = re.sub(r'\[[^]]*\]', '', line.split('#')[0]).split()
                if len(words) >= 3 and words[0] == 'deb' and words[2] == SUITE:
                    return words[1]
    raise RuntimeError(f'no Debian {SUITE} archive among apt\'s sources')


def package_hash(deb):
    """A hash of what the package installs and declares, not of when it was packed."""
    digest = hashlib.sha256(subprocess.run(['dpkg-deb', '--field', str(deb)], capture_output=True,
                                           check=True).stdout)
    files = subprocess.run(['dpkg-deb', '--fsys-tarfile', str(deb)], capture_output=True, check=True).stdout
    with tarfile.open(fileobj=io.BytesIO(files)) as archive:
        for member in archive:
            digest.update(f'{member.name} {member.mode} {member.type} {member.linkname}\n'.encode())
            if member.isfile():
                digest.update(archive.extractfile(member).read())
    return digest.hexdigest()


def base_key():
    recipe = {'suite': SUITE, 'packages': PACKAGES, 'user': USER, 'password': PASSWORD, 'files': GUEST_FILES,
              'enabled': ENABLED_UNITS, 'masked': MASKED_UNITS, 'size': IMAGE_SIZE, 'format': 3}
    return hashlib.sha256(json.dumps(recipe, sort_keys=True).encode()).hexdigest()[:16]


def chroot_command(tree, command, archives=''):
    """The command line that runs command in the tree, with /proc, /dev and /sys mounted."""
    return ['unshare', '--mount', '--fork', '--', 'sh', '-c', CHROOT_SCRIPT, 'sh', str(tree), str(archives),
            *command]


def in_chroot(tree, command, **kwargs):
    return subprocess.run(chroot_command(tree, command), check=True, **kwargs)


def logged(log, command):
    """Runs a step of the build with its output in the log; on failure says where to look."""
    with open(log, 'ab') as stream:
        try:
            subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=stream, stderr=subprocess.STDOUT)
        except subprocess.CalledProcessError:
            raise RuntimeError(f'building the guest image failed; see {log}') from None


def configure(tree):
    # The first user of a Debian desktop is an administrator: polkit asks for their password.
    in_chroot(tree, ['useradd', '--create-home', '--no-user-group', '--groups', 'sudo', '--shell', '/bin/bash',
                     USER])
    in_chroot(tree, ['chpasswd'], input=f'{USER}:{PASSWORD}\n', text=True)
    for name, text in GUEST_FILES.items():
        path = tree / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    (tree / 'usr/local/bin/torpora-check-session').chmod(0o755)
    units = tree / 'etc/systemd/system'
    for link, target in ENABLED_UNITS.items():
        (units / link).parent.mkdir(parents=True, exist_ok=True)
        (units / link).unlink(missing_ok=True)
        (units / link).symlink_to(target)
    for unit in MASKED_UNITS:
        (units / unit).unlink(missing_ok=True)
        (units / unit).symlink_to('/dev/null')
    in_chroot(tree, ['chown', '-R', f'{USER}:users', f'/home/{USER}'])
    # The suspend group of the shipped polkit rule, empty until a scenario joins it.
    in_chroot(tree, ['groupadd', '--system', 'suspend'])


def make_filesystem(tree, image):
    subprocess.run(['mkfs.ext4', '-q', '-F', '-L', 'guest', '-d', str(tree), str(image), IMAGE_SIZE], check=True,
                   stdout=subprocess.DEVNULL)


class GuestImage:
    """The cached images under one directory, built on demand."""

    def __init__(self, cache, log):
        self.cache = Path(cache)
        self.log = log
        self.cache.mkdir(parents=True, exist_ok=True)

    def locked(self):
        lock = open(self.cache / 'lock', 'w')
        fcntl.flock(lock, fcntl.LOCK_EX)
        return lock

    def base(self):
        """The base tree: the system with its user and consoles, before Torpora."""
        tree = self.cache / f'base-{base_key()}'
        if (tree / 'etc/torpora-check-base').exists():
            return tree
        shutil.rmtree(tree, ignore_errors=True)
        work = Path(tempfile.mkdtemp(prefix='base-', dir=self.cache))
        self.log(f'building the base image with debootstrap ({", ".join(PACKAGES)})')
        # In a mount namespace of its own: a mount that debootstrap fails to undo goes with it.
        logged(self.cache / 'build.log', ['unshare', '--mount', '--fork', '--', 'debootstrap', '--variant=minbase',
                                          '--include=' + ','.join(PACKAGES), SUITE, str(work), archive_mirror()])
        configure(work)
        (work / 'etc/torpora-check-base').write_text(base_key() + '\n')
        work.rename(tree)
        for old in self.cache.glob('base-*'):
            if old != tree and old.is_dir():
                shutil.rmtree(old, ignore_errors=True)
        return tree

    def with_package(self, deb):
        """A raw disk image of the base with the package installed by apt, and its kernel and initrd."""
        with self.locked():
            base = self.base()
            name = f'guest-{base.name[5:]}-{package_hash(deb)[:16]}'
            image = self.cache / f'{name}.img'
            kernel, initrd = self.cache / f'{name}.vmlinuz', self.cache / f'{name}.initrd'
            if not image.exists():
                self.build_with_package(base, Path(deb), image, kernel, initrd)
            return image, kernel, initrd

    def build_with_package(self, base, deb, image, kernel, initrd):
        self.log(f'installing {deb.name} into a copy of the base image')
        for old in self.cache.glob('guest-*'):
            old.unlink()
        archives = self.cache / 'apt-archives'
        (archives / 'partial').mkdir(parents=True, exist_ok=True)
        tree = Path(tempfile.mkdtemp(prefix='tree-', dir=self.cache))
        try:
            subprocess.run(['cp', '-a', '--reflink=auto', f'{base}/.', str(tree)], check=True)
            shutil.copy('/etc/resolv.conf', tree / 'etc/resolv.conf')
            shutil.copy(deb, tree / 'root' / deb.name)
            log = self.cache / 'build.log'
            apt = ['apt-get', '-q', '-o', 'APT::Sandbox::User=root']
            logged(log, chroot_command(tree, [*apt, 'update'], archives))
            # As a user installs it: dependencies and recommendations from the archive.
            logged(log, chroot_command(tree, [*apt, 'install', '-y', f'/root/{deb.name}'], archives))
            shutil.copy(sorted(tree.glob('boot/vmlinuz-*'))[-1], kernel)
            shutil.copy(sorted(tree.glob('boot/initrd.img-*'))[-1], initrd)
            partial = image.with_suffix('.partial')
            make_filesystem(tree, partial)
            partial.rename(image)
        finally:
            shutil.rmtree(tree, ignore_errors=True)
