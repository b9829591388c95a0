#!/usr/bin/env bash
# Measures what installing the Debian package brings onto a minimal Debian 12 (a
# debootstrap minbase, like a debian:12 CI image): packages, download and disk,
# as apt would install it, without recommended packages, and with each of the
# package's Recommends and Suggests alone. Nothing is installed: apt only says
# what it would do. Needs root, debootstrap and Debian's archive.
#
#   scripts/measure-package-install.sh PACKAGE.deb [WORK_DIRECTORY]   default: a new temporary one
set -euo pipefail

package=$(realpath "${1:?usage: $0 PACKAGE.deb [WORK_DIRECTORY]}")
work=${2:-$(mktemp -d /var/tmp/torpora-measure.XXXXXX)}
mkdir -p "$work"
if [ ! -x "$work/base/bin/bash" ]; then
    debootstrap --variant=minbase bookworm "$work/base" >"$work/debootstrap.log"
fi
root=$work/measure
rm -rf "$root"
cp -a "$work/base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
chroot "$root" apt-get update >"$work/update.log"

# A copy of the package that declares the given Recommends and no Suggests.
variant() {
    local name=$1 recommends=$2 tree=$work/tree-$1
    rm -rf "$tree"
    dpkg-deb -R "$package" "$tree"
    sed -i '/^Recommends: /d; /^Suggests: /d' "$tree/DEBIAN/control"
    [ -z "$recommends" ] || sed -i "/^Package: /a Recommends: $recommends" "$tree/DEBIAN/control"
    dpkg-deb -b "$tree" "$root/tmp/$name.deb" >/dev/null
}

# What apt would install, as "packages | download | disk".
measure() {
    local said
    said=$(chroot "$root" apt-get install --assume-no "$@" 2>&1 || true)
    printf '%s | %s | %s\n' \
        "$(grep -o '[0-9]* newly installed' <<<"$said" | cut -d' ' -f1)" \
        "$(grep -o 'Need to get [^/ ]* [kMG]*B' <<<"$said" | cut -d' ' -f4-)" \
        "$(grep -o 'After this operation, [^ ]* [kMG]*B' <<<"$said" | cut -d' ' -f4-)"
}

cp "$package" "$root/tmp/as-built.deb"
recommends=$(dpkg-deb -f "$package" Recommends)
suggests=$(dpkg-deb -f "$package" Suggests)
variant bare ""
echo "what | packages | download | disk"
echo "as built (Recommends: $recommends) | $(measure /tmp/as-built.deb)"
echo "without recommended packages | $(measure --no-install-recommends /tmp/as-built.deb)"
echo "Depends alone, with their own Recommends | $(measure /tmp/bare.deb)"
IFS=',' read -ra optional <<<"$recommends, $suggests"
for each in "${optional[@]}"; do
    each=$(xargs <<<"$each")
    [ -n "$each" ] || continue
    variant one "$each"
    echo "Depends and $each | $(measure /tmp/one.deb)"
done
