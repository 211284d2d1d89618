#!/usr/bin/env bash
# Builds the benchmark programs in build-bench and prints one table:
# operation, our figure, the reference figure and their ratio (with the
# largest ratio we accept). Fixtures go to $TALLYRA_BENCH_DIR
# (/tmp/tallyra-bench unless set) and are made once.
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C
source scripts/ensure_packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev libjpeg-turbo-progs

export TALLYRA_BENCH_DIR=${TALLYRA_BENCH_DIR:-/tmp/tallyra-bench}
build=build-bench

targets=()
for source in bench/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
done
# The UI is built for next_picture_bench, which drives the window offscreen.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYRA_BUILD_UI=ON \
    -DTALLYRA_BUILD_BENCH=ON -Wno-dev >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null

rows=()
# add_row OPERATION OURS REFERENCE LIMIT: the ratio is ours / reference.
add_row() {
    rows+=("$(awk -v op="$1" -v ours="$2" -v ref="$3" -v limit="$4" 'BEGIN {
        ratio = ours / ref
        printf "%-46s %10.2f %10.2f %6.2f  %s (limit %.2f)", op, ours, ref, ratio,
            ratio <= limit ? "ok" : "SLOW", limit }')")
}
# absolute_row OPERATION OURS REFERENCE LIMIT_MS: the limit is on ours alone.
absolute_row() {
    rows+=("$(awk -v op="$1" -v ours="$2" -v ref="$3" -v limit="$4" 'BEGIN {
        printf "%-46s %10.4g %10.4g %6.2g  %s (limit %g ms)", op, ours, ref, ours / ref,
            ours < limit ? "ok" : "SLOW", limit }')")
}

# Milliseconds of the fastest of three runs of a command.
best_of_3_ms() {
    local best="" start end
    for _ in 1 2 3; do
        start=$EPOCHREALTIME
        "$@"
        end=$EPOCHREALTIME
        best=$(awk -v s="$start" -v e="$end" -v b="$best" \
            'BEGIN { t = (e - s) * 1000; if (b == "" || t < b) b = t; printf "%.3f", b }')
    done
    echo "$best"
}

# The fastest repetition of a Google Benchmark in milliseconds.
benchmark_min_ms() {
    local program=$1 name=$2
    "$program" --benchmark_filter="^$name/" --benchmark_format=csv 2>/dev/null |
        awk -F, -v name="$name" 'index($1, name) && $1 ~ /_min"?$/ { print $3 }'
}

read_file() { cat "$1" >/dev/null; }

# Picture readers.
readers=$build/bench/readers_bench
"$readers" --make-fixtures "$TALLYRA_BENCH_DIR"
jpg=$TALLYRA_BENCH_DIR/photo.jpg
bmp=$TALLYRA_BENCH_DIR/photo.bmp
read_file "$bmp"

add_row "JPEG 48 MP decode, ms (ref: djpeg -dct float)" \
    "$(benchmark_min_ms "$readers" ReadJpeg48Megapixels)" \
    "$(best_of_3_ms djpeg -dct float -outfile /dev/null "$jpg")" 1.10
add_row "JPEG 48 MP peak memory, bytes/pixel (ref: 3.3)" \
    "$("$readers" --peak-memory jpeg "$jpg")" 3.3 1.00
bmp_ms=$(benchmark_min_ms "$readers" ReadBmp24Bit48Megapixels)
add_row "BMP 24-bit 48 MP decode, ms (ref: cat, warm)" "$bmp_ms" "$(best_of_3_ms read_file "$bmp")" 2.00
add_row "BMP 24-bit 48 MP decode, ms (ref: into new buffer)" "$bmp_ms" \
    "$(benchmark_min_ms "$readers" ReadBmpBytesIntoNewBuffer)" 2.00

printf "%-46s %10s %10s %6s\n" operation ours reference ratio
printf "%s\n" "${rows[@]}"

# ---- Picture writers -------------------------------------------------------
# One run of writers_bench gives every figure, so ours and the references are
# measured side by side on the same 48 MP picture.
writers_csv=$("$build/bench/writers_bench" --benchmark_format=csv \
    --benchmark_enable_random_interleaving=true 2>/dev/null)
# writers_figure BENCHMARK STATISTIC COLUMN: a column of one aggregate row.
writers_figure() {
    awk -F, -v name="$1/" -v stat="_$2" -v column="$3" '
        NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); if ($i == column) c = i } next }
        index($1, name) && index($1, stat "\"") { print $c }' <<<"$writers_csv"
}
writers_ms() { writers_figure "$1" min real_time; }
picture_mib=$(awk 'BEGIN { printf "%.1f", 8000 * 6000 * 3 / 1048576 }')

rows=()
add_row "JPEG 48 MP save, ms (ref: cjpeg -dct float)" \
    "$(writers_ms BM_WriteJpegFile)" "$(writers_ms BM_CjpegSamePixels)" 1.10
add_row "BMP 24-bit 48 MP save, ms (ref: dd bs=1M)" \
    "$(writers_ms BM_WriteBmpFile)" "$(writers_ms BM_DdSameBytes/fsync:0)" 2.00
add_row "BMP 24-bit 48 MP save, ms (ref: dd conv=fsync)" \
    "$(writers_ms BM_WriteBmpFile)" "$(writers_ms BM_DdSameBytes/fsync:1)" 2.00
add_row "JPEG 48 MP save peak extra MiB (ref: 1 picture)" \
    "$(writers_figure BM_WriteJpegFile max peak_MiB)" "$picture_mib" 0.05
add_row "BMP 48 MP save peak extra MiB (ref: 1 picture)" \
    "$(writers_figure BM_WriteBmpFile max peak_MiB)" "$picture_mib" 0.05
printf "%s\n" "${rows[@]}"

# ---- Marker matching -------------------------------------------------------
# compare matches two full counts after reading both files; the reading is
# the reference, measured in the same run.
compare_bench=$build/bench/compare_bench
rows=()
read_both_ms=$(benchmark_min_ms "$compare_bench" ReadTwoFullFiles)
add_row "compare 65,535 vs 65,535 markers, ms (ref: read both)" \
    "$(benchmark_min_ms "$compare_bench" MatchFullCounts/10)" "$read_both_ms" 8.00
add_row "compare 65,535 vs 65,535 at one point, ms (ref: read both)" \
    "$(benchmark_min_ms "$compare_bench" MatchFullCountsAtOnePoint/10)" "$read_both_ms" 2.00
printf "%s\n" "${rows[@]}"

# ---- Marker formats ---------------------------------------------------------
# 65,535 markers written in each format and read back must take under half
# a second; the marker text file written and read is measured in the same
# run beside them.
formats_csv=$("$build/bench/marker_formats_bench" --benchmark_format=csv 2>/dev/null)
formats_ms() {
    awk -F, -v name="\"$1/" 'index($1, name) == 1 && $1 ~ /_min"$/ { print $3 }' <<<"$formats_csv"
}
text_ms=$(formats_ms TextFileAndBack)
rows=()
for format in tallyra cellcounter qupath_geojson qupath_tsv napari dotdotgoose points; do
    absolute_row "65,535 markers as $format and back, ms (ref: text)" \
        "$(formats_ms "ThroughFormatAndBack/$format")" "$text_ms" 500
done
printf "%s\n" "${rows[@]}"

# ---- A series of pictures ---------------------------------------------------
# The next picture to its first painted frame in the program, offscreen,
# beside the core reading the same file; the folder of 5,000 pictures made a
# series beside the folder listed; resident memory after 100 moves beside
# that after the first. TALLYRA_SERIES_PICTURE=WxH sets the pictures' size.
# The CSV report takes one set of counters per run: the memory, with its
# own, runs apart.
next_picture=$build/bench/next_picture_bench
moves_csv=$("$next_picture" --benchmark_filter='^(NextPicture|CoreRead)' --benchmark_format=csv 2>/dev/null)
memory_csv=$("$next_picture" --benchmark_filter='^HundredMovesMemory/' --benchmark_format=csv 2>/dev/null)
# series_figure BENCHMARK COLUMN: a column of the benchmark's fastest (or only) row.
series_figure() {
    awk -F, -v name="\"$1/" -v column="$2" '
        /^name,/ { c = 0; for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); if ($i == column) c = i } next }
        c && index($1, name) == 1 && ($1 ~ /_min"$/ || $1 !~ /repeats/) { print $c }' <<<"$moves_csv
$memory_csv"
}
picture=${TALLYRA_SERIES_PICTURE:-8000x6000}
rows=()
add_row "next JPEG $picture to frame, ms (ref: core read)" \
    "$(series_figure NextPictureJpeg real_time)" "$(series_figure CoreReadJpeg real_time)" 1.25
add_row "next 16-bit TIFF $picture to frame, ms (ref: read)" \
    "$(series_figure NextPictureTiff16 real_time)" "$(series_figure CoreReadTiff16 real_time)" 1.25
add_row "100 moves, resident MB after last (ref: 1st)" \
    "$(series_figure HundredMovesMemory 'MB after last')" "$(series_figure HundredMovesMemory 'MB after 1st')" 1.05
series_ms=$(benchmark_min_ms "$build/bench/series_bench" SeriesFromFolderArgument)
listing_ms=$(benchmark_min_ms "$build/bench/series_bench" ListFolderReference)
absolute_row "5,000-picture folder to series, ms (ref: listed)" "$series_ms" "$listing_ms" 100
printf "%s\n" "${rows[@]}"

# ---- Suggested markers -----------------------------------------------------
# The blob finder of suggest on a 48 MP picture at D = 16, against the 3 s
# its target allows on a 2-core machine, and the heap it holds beyond the
# photo against twice the photo's bytes. bench/suggest_anchors.py times
# scikit-image and ImageJ on the same pictures.
suggest_bench=$build/bench/suggest_bench
suggest_csv=$("$suggest_bench" --benchmark_filter='^BM_FindBlobs48MP/16/' --benchmark_format=csv 2>/dev/null)
suggest_figure() {
    awk -F, -v column="$1" '
        /^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); if ($i == column) c = i } next }
        c && $1 ~ /_min"?$/ { print $c }' <<<"$suggest_csv"
}
rows=()
add_row "suggest 48 MP, D = 16, ms (ref: 3 s target)" "$(suggest_figure real_time)" 3000 1.00
add_row "suggest 48 MP heap beyond photo, x photo (ref: 2)" "$(suggest_figure heap_per_photo)" 2 1.00
printf "%s\n" "${rows[@]}"

# ---- A second observer's count ---------------------------------------------
# 65,535 markers in each count: showing the overlay (the whole matching, the
# agreement, the disagreements and the marks) beside the matching alone,
# against 100 ms; the overlay following one edit, a step to the next
# disagreement and a view with the overlay, against a 16 ms frame.
# The CSV report takes one set of counters per run: the full matching, which
# counts the disagreements, runs apart.
second_count=$build/bench/second_count_bench
second_csv="$("$second_count" --benchmark_filter='^MatchSecondCount' --benchmark_format=csv 2>/dev/null)
$("$second_count" --benchmark_filter='^[^M]|^MatchOnly' --benchmark_format=csv 2>/dev/null)"
second_ms() {
    awk -F, -v name="\"$1" -v unit_ms="$2" '
        index($1, name) == 1 && ($1 ~ /_min"$/ || $1 !~ /repeats/) { print $3 / unit_ms; exit }' <<<"$second_csv"
}
full_match_ms=$(second_ms MatchSecondCount 1)
rows=()
absolute_row "second count shown, ms (ref: matching alone)" "$full_match_ms" "$(second_ms MatchOnly 1)" 100
# Each iteration makes an edit and takes it back: two edits.
for edit in 0:drag 1:remove 2:recolour; do
    absolute_row "overlay follows a ${edit#*:}, ms (ref: shown)" \
        "$(second_ms "FollowEditAndBack/${edit%%:*}\"" 2000)" "$full_match_ms" 16
done
absolute_row "next disagreement, ms (ref: shown)" "$(second_ms StepToNext 1000)" "$full_match_ms" 16
absolute_row "1000x700 view with the overlay, ms (ref: without)" \
    "$(second_ms 'ComposeWithOverlay/1"' 1)" "$(second_ms 'ComposeWithOverlay/0"' 1)" 16
printf "%s\n" "${rows[@]}"
