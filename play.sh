#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Sets up what is missing, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_packages.sh
echo "Building in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" >/dev/null
cd data
exec ../build/zirkova
