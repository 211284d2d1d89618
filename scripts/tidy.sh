#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over src/, from the compile
# commands of a build made first (default build/, as ./test.sh makes it).
# Clang reads neither GCC's vectorizer options nor GCC's precompiled headers,
# so a copy of the commands without them is used.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
sed -e 's/"command": "ccache /"command": "/' -e 's/-fvect-cost-model=[a-z]*//g' \
    -e 's/-include [^ ]*cmake_pch\.hxx//g' -e 's/-Winvalid-pch//g' \
    "$build/compile_commands.json" >"$commands/compile_commands.json"
run-clang-tidy -p "$commands" -quiet "$PWD/src/"
