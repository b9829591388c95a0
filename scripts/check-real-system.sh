#!/usr/bin/env bash
# Checks Torpora's Debian package on a real Debian 12 (systemd, logind, polkit,
# UPower) in qemu guests: suspending to RAM and to disk, refusals, polkit's
# prompts, cron and the user timer. Builds build/ and its package first.
#
#   scripts/check-real-system.sh [--jobs N] [--only SCENARIO...] [--list]
#
# Needs root (debootstrap and chroot build the guest image), qemu and the
# Debian archive apt uses; skips with a message and status 0 when the machine
# cannot run it. The guest image is cached in /var/cache/torpora-real-system
# (TORPORA_CHECK_CACHE); TORPORA_CHECK_ACCEL=kvm|tcg skips the probe for KVM.
set -euo pipefail
cd "$(dirname "$0")/.."

driver=tests/system/check_real_system.py
if [ "${1:-}" = --list ]; then
    exec /usr/bin/python3 "$driver" --list
fi

skip() {
    echo "real system: skipped: $*"
    exit 0
}
[ "$(id -u)" -eq 0 ] || skip "building the guest image needs root"
command -v qemu-system-x86_64 >/dev/null || skip "no qemu-system-x86_64 (scripts/install-deps.sh installs it)"
command -v debootstrap >/dev/null || skip "no debootstrap (scripts/install-deps.sh installs it)"
[ "$(uname -m)" = x86_64 ] || skip "the guest is amd64 and this machine is $(uname -m)"

scripts/build.sh >/dev/null
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/torpora_*_amd64.deb | head -n 1)
exec /usr/bin/python3 "$driver" --deb "$deb" --cache "${TORPORA_CHECK_CACHE:-/var/cache/torpora-real-system}" "$@"
