#!/usr/bin/env bash
# Builds the programs (installing what is missing) and packs them, with their
# man pages, the README and the copyright file, into tallyra_VERSION_amd64.deb
# in this folder.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure_packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -Wno-dev >/dev/null
cmake --build build --target tallyra tallyra-batch compressed_docs
cpack --config build/CPackConfig.cmake -B build/package
mv build/package/tallyra_*.deb .
ls tallyra_*.deb
