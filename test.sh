#!/usr/bin/env bash
# Checks that every source is in the project's format, then builds Tallyra
# and runs every test, twice: an optimised build, then a build
# under AddressSanitizer and UndefinedBehaviorSanitizer; then builds the fuzz
# targets with clang and has each read its seeds once. Installs what is
# missing first. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure_packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== optimised build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DTALLYRA_BUILD_TESTS=ON -DTALLYRA_BUILD_BENCH=ON -Wno-dev >/dev/null
cmake --build build -j "$jobs" --target all all_verify_interface_header_sets
ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${TALLYRA_SKIP_SANITIZERS:-0}" != 1 ]; then
    echo "== sanitizer build"
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
        -DTALLYRA_SANITIZE=ON -DTALLYRA_BUILD_TESTS=ON -DTALLYRA_BUILD_BENCH=OFF -Wno-dev >/dev/null
    cmake --build build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi

echo "== fuzz targets"
./fuzz.sh 0
