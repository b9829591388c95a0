#!/usr/bin/env bash
# Installs the Debian 12 packages Torpora needs, skipping those already there.
# Works as root, or as a user who may use sudo.
#
#   scripts/install-deps.sh            what building, running and every test need
#   scripts/install-deps.sh --run      only what building and running need
#   scripts/install-deps.sh --list run|test
#                                      prints one of the two lists, one name a line
set -euo pipefail

# Building and running.
run_packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libxcb1-dev  # trying the X display before Qt starts
    # asking for attention on Wayland: the activation protocol on Qt's connection
    qt6-base-private-dev libwayland-dev wayland-protocols
    fonts-liberation2
)

# What the tests, the fuzz targets and the benchmarks add.
test_packages=(
    dbus dbus-daemon python3 python3-dbusmock
    libbenchmark-dev
    ffmpeg imagemagick
    xvfb xauth
    # keys for the dialog and the countdown under Xvfb, with and without a window manager
    # (e2e_silent_upower, e2e_settings_apply, e2e_where_it_runs, e2e_keyboard)
    xdotool
    openbox
    x11-utils
    # a failed save's details, copied off the alert (e2e_settings_apply)
    xclip
    # the countdown behind a fullscreen window on a Wayland compositor (e2e_wayland)
    sway foot qt6-wayland
    # The dialogs' texts measured with each sans-serif face (tests/ui/tst_dialogfonts).
    fonts-dejavu-core
    fonts-noto-core
    fonts-cantarell
    # the clang build of the tree and its fuzz targets
    clang libclang-rt-14-dev
    # scripts/check-format.sh
    clang-format
    # The package test: cpack needs dpkg-dev and file; the .deb, its metainfo
    # and its desktop entry are checked by lintian, appstream and desktop-file-utils.
    dpkg-dev
    file
    lintian
    appstream
    desktop-file-utils
    # The package test renders the scalable icon as the desktops do.
    librsvg2-bin
    # scripts/check-minimal-debian.sh builds its minimal image with it, and
    # scripts/check-real-system.sh its guest, which it boots with qemu.
    debootstrap
    qemu-system-x86 qemu-utils
    # systemd-analyze, for the test of the example timer units
    systemd
    # private networks: an X host that does not answer, a veth pair for the activity veto tests
    iproute2
    # scripts/test.sh --stress loads the CPUs and the disk beside the suite
    stress-ng
)

case "${1:-}" in
    "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    --run) packages=("${run_packages[@]}") ;;
    --list)
        case "${2:-}" in
            run) printf '%s\n' "${run_packages[@]}" ;;
            test) printf '%s\n' "${test_packages[@]}" ;;
            *) echo "usage: $0 --list run|test" >&2; exit 2 ;;
        esac
        exit 0 ;;
    *) echo "usage: $0 [--run | --list run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
