#!/usr/bin/env bash
# Configures and builds the project into ./build: the targets given as arguments, or
# everything (the tests and benchmarks included) without arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=${QX_BUILD_TYPE:-RelWithDebInfo} >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
