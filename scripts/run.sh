#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds and installs vykorvane, and starts it:
# its start dialog, with Open pointed at the bundled example projects.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build/dist/bin/linux64
# A fresh installation gets its environment file with the examples folder as the
# project folder, so that Open leads straight to the example projects.
./vykenviro
exec ./vykorvane "$@"
