#!/usr/bin/env bash
# Builds Tallyra (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "tallyra: no display: start it from a desktop session, or under Xvfb" >&2
    exit 1
fi
source scripts/ensure_packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -Wno-dev >/dev/null
cmake --build build --target tallyra
exec ./build/src/ui/tallyra
