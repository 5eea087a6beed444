#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it from its install folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target Tarvo
cd build/Tarvo && exec ./Tarvo "$@"
