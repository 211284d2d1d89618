#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in fuzz-build and runs each for SECONDS, one
# after the other on one core, then prints the executions and findings of
# each. Findings are kept in fuzz-build/findings/<target>/; the corpus grows
# in fuzz-build/corpus/<target>/ from one run to the next.
#   ./fuzz.sh SECONDS [TARGET...]
# With SECONDS 0, each target instead reads its seeds (the kept findings of
# earlier runs among them) once, the targets side by side on every core, and
# the script fails on any finding: test.sh runs it so, so that a target that
# no longer builds or a fault that comes back fails the tests.
set -euo pipefail
cd "$(dirname "$0")"
all_targets=(bmp_reader jpeg_reader marker_text mask tiff_reader tiff_stack stack_metadata png_reader compare tally
    cell_counter_xml qupath_geojson qupath_tsv napari_csv dotdotgoose_project points_csv marker_file journal
    class_names decisions)
# The pictures a reader may claim in a small input are bounded below; the
# marker files are fuzzed up to the size of their largest seeds.
picture_targets=" bmp_reader jpeg_reader mask tiff_reader tiff_stack stack_metadata png_reader "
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
ensure_packages "${FUZZ_PACKAGES[@]}" "${CORE_PACKAGES[@]}" libjpeg-turbo-progs python3-pil python3-tifffile \
    libtiff-tools

jobs=$(nproc)
cmake -S fuzz -B fuzz-build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -Wno-dev >/dev/null
build_targets=(all)
if [ "$seconds" -gt 0 ]; then
    # Every header of the core compiles alone under clang too; test.sh
    # checks that with its own compiler, and so skips it here.
    build_targets+=(all_verify_interface_header_sets)
fi
cmake --build fuzz-build -j "$jobs" --target "${build_targets[@]}"

seeds=fuzz-build/seeds
rm -rf "$seeds"
fuzz/make_seeds.sh fuzz-build "$seeds"

# The program's own bounds: an input that takes a process over 512 MB or
# longer than 5 s is a finding.
limits=(-rss_limit_mb=512 -timeout=5)
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if [ "$seconds" -eq 0 ]; then
    replays=fuzz-build/replay
    rm -rf "$replays"
    mkdir -p "$replays"
    # Prints the target's name and its log's end when an input is a finding.
    # Run by the shells that xargs starts.
    # shellcheck disable=SC2317
    replay() {
        local target=$1
        if ! "fuzz-build/${target}_fuzz" "${@:2}" -runs=0 -artifact_prefix="$replays/$target-" "$seeds/$target" \
            >"$replays/$target.log" 2>&1; then
            echo "== $target: a seed is a finding"
            tail -n 25 "$replays/$target.log"
            return 1
        fi
    }
    export -f replay
    export replays seeds
    # One target a core, so that no input is starved into a timeout.
    if ! printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I '{}' bash -c 'replay "$@"' replay '{}' "${limits[@]}"; then
        echo "fuzz seeds: findings, logs in $replays" >&2
        exit 1
    fi
    echo "fuzz seeds: ${#targets[@]} targets read their seeds without a finding"
    exit 0
fi

summary=()
for target in "${targets[@]}"; do
    corpus=fuzz-build/corpus/$target
    findings=fuzz-build/findings/$target
    log=fuzz-build/$target.log
    mkdir -p "$corpus" "$findings"
    echo "== $target for $seconds s"
    # One child at a time; a finding is kept and the run goes on. A single
    # allocation over 256 MB counts as a finding too: a picture input of
    # 16 KB legitimately needs at most a picture of 64 megapixels (a BMP cut
    # short, 192 MB, mapped rather than allocated) or a JPEG of 16
    # megapixels (its coefficients 128 MB), while a reader that believes a
    # size claim asks for far more.
    max_len=1048576
    if [[ $picture_targets == *" $target "* ]]; then
        max_len=16384
    fi
    set +e
    "fuzz-build/${target}_fuzz" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -max_total_time="$seconds" "${limits[@]}" -malloc_limit_mb=256 -max_len="$max_len" \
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
