#!/usr/bin/env bash
# Runs scripts/run.sh and scripts/test.sh of this checkout on a minimal Debian 12
# (a debootstrap minbase, like a debian:12 CI image), each in a fresh copy, to
# show that the scripts install everything they need. Needs root and debootstrap.
#
#   scripts/check-minimal-debian.sh [WORK_DIRECTORY]     default: a new temporary one
#
# Both runs use at most TORPORA_CHECK_CPUS processors (default 8).
set -euo pipefail

# Inside the private mount namespace: mount what the image needs and run the
# command there with a clean environment.
if [ "${1:-}" = --in-image ]; then
    root=$2
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    mount -t tmpfs tmp "$root/tmp"
    exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "cd /src && $3"
fi

cd "$(dirname "$0")/.."
source_tree=$PWD
work=${1:-$(mktemp -d /var/tmp/torpora-minimal.XXXXXX)}
cpus=${TORPORA_CHECK_CPUS:-8}
mkdir -p "$work"

if [ ! -x "$work/base/bin/bash" ]; then
    debootstrap --variant=minbase bookworm "$work/base"
fi

status=0
for script in run test; do
    root="$work/$script"
    rm -rf "$root"
    cp -a "$work/base" "$root"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mkdir "$root/src"
    tar -C "$source_tree" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$root/src" -xf -
    # Without a display the program ends at once with status 5, after the whole set-up.
    case $script in
        run) command='scripts/run.sh; [ $? -eq 5 ]' ;;
        test) command='scripts/test.sh' ;;
    esac
    if taskset -c "0-$((cpus - 1))" unshare --mount --fork -- "$source_tree/scripts/check-minimal-debian.sh" \
        --in-image "$root" "$command" >"$work/$script.log" 2>&1; then
        echo "scripts/$script.sh: passed on a minimal Debian 12 (log: $work/$script.log)"
    else
        echo "scripts/$script.sh: FAILED on a minimal Debian 12 (log: $work/$script.log)"
        status=1
    fi
done
exit $status
