#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in fuzz-build and runs each for SECONDS, one
# after the other on one core, then prints the executions and findings of
# each. Findings are kept in fuzz-build/findings/<target>/; the corpus grows
# in fuzz-build/corpus/<target>/ from one run to the next.
#   ./fuzz.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")"
all_targets=(bmp_reader jpeg_reader marker_text mask tiff_reader tiff_stack stack_metadata png_reader compare tally
    cell_counter_xml qupath_geojson qupath_tsv napari_csv dotdotgoose_project points_csv marker_file)
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
    echo "usage: ./fuzz.sh SECONDS [TARGET...], TARGET one of: ${all_targets[*]}" >&2
    exit 2
fi
seconds=$1
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=("${all_targets[@]}")
fi

source scripts/ensure_packages.sh
ensure_packages clang libclang-rt-14-dev cmake ninja-build libjpeg62-turbo-dev libjpeg-turbo-progs libtiff-dev libpng-dev \
    libtinyxml2-dev nlohmann-json3-dev python3-pil python3-tifffile libtiff-tools

cmake -S fuzz -B fuzz-build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -Wno-dev >/dev/null
# Every header of the core compiles alone under clang too.
cmake --build fuzz-build -j 1 --target all all_verify_interface_header_sets

seeds=fuzz-build/seeds
rm -rf "$seeds"
fuzz/make_seeds.sh fuzz-build "$seeds"

summary=()
for target in "${targets[@]}"; do
    corpus=fuzz-build/corpus/$target
    findings=fuzz-build/findings/$target
    log=fuzz-build/$target.log
    mkdir -p "$corpus" "$findings"
    echo "== $target for $seconds s"
    # One child at a time; a finding is kept and the run goes on. A single
    # allocation over 256 MB or a process over 1 GB counts as a finding: an
    # input of 16 KB legitimately needs at most a picture of 64 megapixels
    # (a BMP cut short, 192 MB, mapped rather than allocated) or a JPEG of
    # 16 megapixels (its coefficients 128 MB), while a reader that believes
    # a size claim asks for far more.
    set +e
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "fuzz-build/${target}_fuzz" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=256 -timeout=20 -max_len=16384 \
        -artifact_prefix="$findings/" "$corpus" "$seeds/$target" >"$log" 2>&1
    set -e
    # A child ended by a finding leaves its input file behind.
    rm -f /dev/shm/tallyra-fuzz-* /tmp/tallyra-fuzz-*
    executions=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
    found=$(find "$findings" -type f | wc -l)
    summary+=("$(printf '%-19s %6s s %12s executions %4s findings' "$target" "$seconds" "${executions:-0}" "$found")")
    tail -n 3 "$log"
done

echo "== summary"
printf '%s\n' "${summary[@]}"
