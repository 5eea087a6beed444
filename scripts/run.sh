#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it from its install folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# A build of its own: the tests' build under build/ is sanitized, and switching one build between
# the two would rebuild everything each time.
cmake -S . -B build/run -G Ninja -DTARVO_SANITIZE=OFF -DTARVO_TESTS=OFF >/dev/null
cmake --build build/run -j "$(nproc)"
cd build/run/Tarvo && exec ./Tarvo "$@"
