#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over src/, from the compile
# commands of a tree configured for it in build-tidy: without unity units,
# so that every source has a command of its own. Clang reads neither GCC's
# vectorizer options nor GCC's precompiled headers, so those are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure_packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TIDY_PACKAGES[@]}"
build=build-tidy
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLYRA_UNITY_BUILD=OFF -Wno-dev >/dev/null
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
sed -e 's/"command": "ccache /"command": "/' -e 's/-fvect-cost-model=[a-z]*//g' \
    -e 's/-include [^ ]*cmake_pch\.hxx//g' -e 's/-Winvalid-pch//g' \
    "$build/compile_commands.json" >"$commands/compile_commands.json"
run-clang-tidy -p "$commands" -quiet "$PWD/src/"
