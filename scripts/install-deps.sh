#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Torpora need,
# skipping those already there. Works as root, or as a user who may use sudo.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    dbus dbus-daemon python3 python3-dbusmock
    libbenchmark-dev
    fonts-liberation2
    ffmpeg imagemagick dpkg-dev
    xvfb xauth
    # The keyboard tests on a real X display (tests/e2e/test_keyboard.py).
    xdotool
    openbox
    x11-utils
    # The dialogs' texts measured with each sans-serif face (tests/ui/tst_dialogfonts).
    fonts-dejavu-core
    fonts-noto-core
    fonts-cantarell
    clang libclang-rt-14-dev
)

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
