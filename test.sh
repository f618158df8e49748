#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Sets up what is missing, builds, and runs every test: once as shipped, then once
# more built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, with
# the entry reader's fuzzer. With --release, only the first.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_packages.sh --tests
jobs=$(nproc)

echo "Building in build/"
started=$SECONDS
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZIRKOVA_BENCHMARK=ON >/dev/null
cmake --build build --parallel "$jobs" >/dev/null
echo "Built in $((SECONDS - started)) s"
ctest --test-dir build --output-on-failure --parallel 4
# A run for a machine without the emoji font counts only if no test brought one in.
symbol_fonts=$(fc-list ':charset=2705'; fc-list ':charset=274c')
if [[ "${ZIRKOVA_NO_EMOJI_FONT:-}" == 1 && -n "$symbol_fonts" ]]; then
    echo "a font with the check mark or the cross came in during the run: $symbol_fonts" >&2
    exit 1
fi
[[ "${1:-}" != --release ]] || exit 0

echo "Building in build-sanitize/, with the sanitizers"
started=$SECONDS
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZIRKOVA_SANITIZE=ON -DZIRKOVA_BENCHMARK=ON >/dev/null
cmake --build build-sanitize --parallel "$jobs" >/dev/null
echo "Built in $((SECONDS - started)) s"
ctest --test-dir build-sanitize --output-on-failure --parallel 4
