#!/usr/bin/env bash
# Configures and builds Torpora and its tests in build/; arguments are further CMake options.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build -j "$(nproc)"
