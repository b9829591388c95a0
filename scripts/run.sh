#!/usr/bin/env bash
# Installs what building and running need, builds, and starts Torpora with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
scripts/build.sh
exec build/Torpora "$@"
