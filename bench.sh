#!/usr/bin/env bash
# Builds the benchmark programs in build-bench and prints one table: each
# operation, ours and its reference, which does the same work on the same
# input in the same run, each by its median and its slowest run, the ratio
# of the medians, and whether the row keeps its limit ("ok") or not
# ("OVER"). Fixtures go to
# $TALLYRA_BENCH_DIR (/tmp/tallyra-bench unless set) and are made once.
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C
source scripts/ensure_packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

export TALLYRA_BENCH_DIR=${TALLYRA_BENCH_DIR:-/tmp/tallyra-bench}
build=build-bench
references=bench/references.py

targets=()
for source in bench/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
done
# The UI is built for next_picture_bench, which drives the window offscreen.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYRA_BUILD_UI=ON \
    -DTALLYRA_BUILD_BENCH=ON -Wno-dev >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# ---- Figures -----------------------------------------------------------------
# figure CSV BENCHMARK STATISTIC COLUMN: COLUMN of the row of BENCHMARK's
# STATISTIC (median, max) in Google Benchmark's CSV, or of its one row when
# STATISTIC is "-"; times in milliseconds.
figure() {
    awk -F, -v name="$2" -v stat="$3" -v column="$4" '
        /^name,/ { c = 0; for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); if ($i == column) c = i; if ($i == "time_unit") u = i } next }
        { gsub(/"/, "", $1) }
        c && ($1 == name || index($1, name "/") == 1) && (stat == "-" ? $1 !~ /repeats:/ : $1 ~ ("_" stat "$")) {
            value = $c
            if (column ~ /_time$/) value *= $u == "ns" ? 1e-6 : $u == "us" ? 1e-3 : $u == "s" ? 1e3 : 1
            print value
            exit
        }' <<<"$1"
}

# runs_ms RUNS COMMAND...: the milliseconds of each run of COMMAND, as
# references.py prints its runs.
runs_ms() {
    local runs=$1 start end
    shift
    for ((run = 0; run < runs; run++)); do
        start=$EPOCHREALTIME
        "$@" >/dev/null
        end=$EPOCHREALTIME
        awk -v s="$start" -v e="$end" 'BEGIN { printf "ms=%.3f\n", (e - s) * 1000 }'
    done
}

# of_runs RUNS KEY STATISTIC: the median or max of KEY=value over the runs,
# or with "same" the value every run gave.
of_runs() {
    grep -o "\b$2=[^ ]*" <<<"$1" | cut -d= -f2 | sort -g |
        awk -v stat="$3" '{ v[NR] = $1 } END {
            if (stat == "max") print v[NR]
            else if (stat == "same") print (v[1] == v[NR] ? v[1] : "varies")
            else print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# runs_apart BENCHMARK FILTER...: BENCHMARK's CSV, each FILTER run in a
# process of its own: the CSV report takes one set of counters per run.
runs_apart() {
    local benchmark=$1 filter
    shift
    for filter in "$@"; do
        "$benchmark" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null || return
    done
}

# peak_kib COMMAND...: the most memory COMMAND held resident, in KiB.
peak_kib() { /usr/bin/time -f %M -o "$scratch/peak" "$@" >/dev/null && cat "$scratch/peak"; }

# ---- Rows --------------------------------------------------------------------
rows=()
# row OPERATION OURS OURS_MAX REFERENCE REFERENCE_MAX RATIO_LIMIT SLOWEST_TOO BOUND UNIT
# The ratio is that of the medians; an empty maximum is a figure taken once.
# RATIO_LIMIT bounds the ratio, and with SLOWEST_TOO set, ours' slowest run
# over the reference's median too; BOUND (in UNIT) bounds ours' slowest run
# alone.
row() {
    rows+=("$(awk -v op="$1" -v ours="$2" -v ours_max="$3" -v ref="$4" -v ref_max="$5" -v limit="$6" \
        -v slowest="$7" -v bound="$8" -v unit="$9" '
        function shown(v) { return v == "" ? "-" : sprintf("%.4g", v) }
        BEGIN {
            if (ours == "" || ref == "") {
                printf "%-66s no figure: a benchmark or reference failed", op
                exit
            }
            ratio = ours / ref
            ok = 1
            text = ""
            if (limit != "") {
                ok = ratio <= limit
                text = sprintf("x%.2f", limit)
                if (slowest != "" && ours_max != "") {
                    slow_ratio = ours_max / ref
                    ok = ok && slow_ratio <= limit
                    text = text sprintf(", slowest x%.2f", slow_ratio)
                }
            }
            if (bound != "") {
                worst = ours_max == "" ? ours : ours_max
                ok = ok && worst <= bound
                text = text (text == "" ? "" : " and ") bound " " unit
            }
            printf "%-66s %9s %9s %9s %9s %7.3g  %s (limit %s)", op, shown(ours), shown(ours_max),
                shown(ref), shown(ref_max), ratio, ok ? "ok" : "OVER", text
        }')")
}
# ratio_row OPERATION OURS OURS_MAX REFERENCE REFERENCE_MAX LIMIT
ratio_row() { row "$@" "" "" ""; }
# part_row OPERATION OURS OURS_MAX REFERENCE REFERENCE_MAX PART PART_MAX EMPTY_MAX MEDIAN_LIMIT MAX_LIMIT
# UNIT: ours beside the reference, and the limits kept by the part of ours
# that the reference lacks, timed on its own, by its median and its
# slowest; EMPTY_MAX is the slowest of the same timing around nothing, what
# the machine itself adds.
part_row() {
    rows+=("$(awk -v op="$1" -v ours="$2" -v ours_max="$3" -v ref="$4" -v ref_max="$5" -v part="$6" \
        -v part_max="$7" -v empty_max="$8" -v median_limit="$9" -v max_limit="${10}" -v unit="${11}" '
        function shown(v) { return v == "" ? "-" : sprintf("%.4g", v) }
        BEGIN {
            if (ours == "" || ref == "" || part == "" || part_max == "") {
                printf "%-66s no figure: a benchmark failed", op
                exit
            }
            ok = part <= median_limit && part_max <= max_limit
            printf "%-66s %9s %9s %9s %9s %7.3g  %s (own part %.3g, slowest %.3g, around nothing %.3g; " \
                "limit %s, slowest %s %s)", op, shown(ours), shown(ours_max), shown(ref), shown(ref_max),
                (ref > 0 ? ours / ref : 0), ok ? "ok" : "OVER", part, part_max, empty_max, median_limit,
                max_limit, unit
        }')")
}
# felt_row OPERATION OURS OURS_MAX REFERENCE REFERENCE_MAX LIMIT: the user
# waits for each run, so the slowest keeps the limit too.
felt_row() { row "$@" 1 "" ""; }
# bound_row OPERATION OURS OURS_MAX REFERENCE REFERENCE_MAX BOUND UNIT
bound_row() { row "$1" "$2" "$3" "$4" "$5" "" "" "$6" "$7"; }
# same_result WHAT OURS REFERENCE: a line under the table where a reference
# found another result than ours, which makes its figure no reference. The
# benchmarks' CSV gives six digits.
same_result() {
    if ! awk -v a="$2" -v b="$3" 'BEGIN { d = a - b; exit !(d * d <= 1e-10 * a * a) }'; then
        rows+=("  ^ DIFFERENT RESULT: $1 is $2 in ours, $3 in the reference")
    fi
}
print_rows() {
    printf "%s\n" "${rows[@]}"
    rows=()
}
printf "%-66s %9s %9s %9s %9s %7s\n" operation ours "ours max" reference "ref max" ratio

# ---- Picture readers ---------------------------------------------------------
# Decoding the same files, warm in the page cache: the JPEG beside djpeg;
# the BMP beside a plain loop into memory mapped as the reader maps its
# raster (bench/readers_bench.cpp), and beside Pillow. The peak memory of
# one read beside libjpeg decoding straight into one buffer.
readers=$build/bench/readers_bench
"$readers" --make-fixtures "$TALLYRA_BENCH_DIR"
jpg=$TALLYRA_BENCH_DIR/photo.jpg
bmp=$TALLYRA_BENCH_DIR/photo.bmp
cat "$jpg" "$bmp" >/dev/null
readers_csv=$("$readers" --benchmark_format=csv --benchmark_enable_random_interleaving=true 2>/dev/null)
reader_ms() { figure "$readers_csv" "$1" "$2" real_time; }
djpeg_runs=$(runs_ms 5 djpeg -dct float -outfile /dev/null "$jpg")
ratio_row "JPEG 48 MP decode, ms (ref: djpeg -dct float)" \
    "$(reader_ms ReadJpeg48Megapixels median)" "$(reader_ms ReadJpeg48Megapixels max)" \
    "$(of_runs "$djpeg_runs" ms median)" "$(of_runs "$djpeg_runs" ms max)" 1.10
ratio_row "JPEG 48 MP decode peak memory, bytes/pixel (ref: libjpeg, 1 buffer)" \
    "$("$readers" --peak-memory jpeg "$jpg")" "" "$("$readers" --peak-memory plain-jpeg "$jpg")" "" 1.10
ratio_row "BMP 24-bit 48 MP decode, ms (ref: plain loop, same mapping)" \
    "$(reader_ms ReadBmp24Bit48Megapixels median)" "$(reader_ms ReadBmp24Bit48Megapixels max)" \
    "$(reader_ms DecodeBmpPlainLoop median)" "$(reader_ms DecodeBmpPlainLoop max)" 1.25
pillow_runs=$("$references" bmp-load "$bmp" 5)
ratio_row "BMP 24-bit 48 MP decode, ms (ref: Pillow load)" \
    "$(reader_ms ReadBmp24Bit48Megapixels median)" "$(reader_ms ReadBmp24Bit48Megapixels max)" \
    "$(of_runs "$pillow_runs" ms median)" "$(of_runs "$pillow_runs" ms max)" 1.00
print_rows

# ---- Picture writers ---------------------------------------------------------
# One run of writers_bench times ours and the tools side by side, in random
# order, on the same 48 MP picture: cjpeg on its pixels, dd copying the
# bytes of its BMP to a file and flushing them to the disk as the save does.
# A save's peak memory beyond the picture in memory beside the tools' beyond
# their own start on a tiny input, bounded at 5 % of the picture.
writers_csv=$("$build/bench/writers_bench" --benchmark_format=csv \
    --benchmark_enable_random_interleaving=true 2>/dev/null)
writer() { figure "$writers_csv" "$1" "$2" "${3:-real_time}"; }
picture_mib=$(awk 'BEGIN { printf "%.2f", 8000 * 6000 * 3 / 1048576 }')
save_bound_mib=$(awk -v p="$picture_mib" 'BEGIN { printf "%.2f", p * 0.05 }')
ratio_row "JPEG 48 MP save, ms (ref: cjpeg -dct float)" \
    "$(writer BM_WriteJpegFile median)" "$(writer BM_WriteJpegFile max)" \
    "$(writer BM_CjpegSamePixels median)" "$(writer BM_CjpegSamePixels max)" 1.10
ratio_row "BMP 24-bit 48 MP save, ms (ref: dd of its bytes, conv=fsync)" \
    "$(writer BM_WriteBmpFile median)" "$(writer BM_WriteBmpFile max)" \
    "$(writer BM_DdSameBytesFsync median)" "$(writer BM_DdSameBytesFsync max)" 2.00
printf 'P6\n16 16\n255\n' >"$scratch/tiny.ppm"
head -c 768 /dev/zero >>"$scratch/tiny.ppm"
cjpeg_extra_mib() {
    local big tiny
    big=$(peak_kib cjpeg -quality 90 -dct float -baseline -outfile "$scratch/out.jpg" "$TALLYRA_BENCH_DIR/photo.ppm")
    tiny=$(peak_kib cjpeg -quality 90 -dct float -baseline -outfile "$scratch/out.jpg" "$scratch/tiny.ppm")
    awk -v b="$big" -v t="$tiny" 'BEGIN { print (b - t) / 1024 }'
}
dd_extra_mib() {
    local big tiny
    big=$(peak_kib dd if="$bmp" of="$scratch/out.bmp" bs=1M conv=fsync status=none)
    tiny=$(peak_kib dd if="$scratch/tiny.ppm" of="$scratch/out.bmp" bs=1M conv=fsync status=none)
    awk -v b="$big" -v t="$tiny" 'BEGIN { print (b - t) / 1024 }'
}
bound_row "JPEG 48 MP save peak extra MiB (ref: cjpeg's)" \
    "$(writer BM_WriteJpegFile median peak_MiB)" "$(writer BM_WriteJpegFile max peak_MiB)" \
    "$(cjpeg_extra_mib)" "" "$save_bound_mib" MiB
bound_row "BMP 48 MP save peak extra MiB (ref: dd's)" \
    "$(writer BM_WriteBmpFile median peak_MiB)" "$(writer BM_WriteBmpFile max peak_MiB)" \
    "$(dd_extra_mib)" "" "$save_bound_mib" MiB
print_rows

# ---- Marker matching ---------------------------------------------------------
# compare's matching of two full counts in memory beside scipy's
# linear_sum_assignment on each group of markers within the radius of each
# other (bench/references.py), and of two full counts at one point beside a
# plain matcher of that case alone. Each reference must find a matching as
# good: as many pairs, as many of one class, the same total distance.
compare_bench=$build/bench/compare_bench
compare_csv=$("$compare_bench" --benchmark_format=csv 2>/dev/null)
match() { figure "$compare_csv" "$1" "$2" "${3:-real_time}"; }
"$compare_bench" --write-counts "$scratch"
scipy_runs=$("$references" match "$scratch/first.txt" "$scratch/second.txt" 10 3)
ratio_row "compare 65,535 vs 65,535 markers, ms (ref: scipy LSA by group)" \
    "$(match MatchFullCounts/10 median)" "$(match MatchFullCounts/10 max)" \
    "$(of_runs "$scipy_runs" ms median)" "$(of_runs "$scipy_runs" ms max)" 1.00
for what in pairs same_class distance; do
    same_result "compare's $what" "$(match MatchFullCounts/10 median $what)" "$(of_runs "$scipy_runs" $what same)"
done
ratio_row "compare 65,535 vs 65,535 at one point, ms (ref: plain matcher)" \
    "$(match MatchFullCountsAtOnePoint/10 median)" "$(match MatchFullCountsAtOnePoint/10 max)" \
    "$(match PlainMatcherAtOnePoint median)" "$(match PlainMatcherAtOnePoint max)" 10.0
for what in pairs same_class; do
    same_result "the one point's $what" "$(match MatchFullCountsAtOnePoint/10 median $what)" \
        "$(match PlainMatcherAtOnePoint median $what)"
done
# Every disagreement of the full counts decided, settled and merged: what
# compare --decisions adds to the matching it follows.
ratio_row "settle and merge every disagreement of 65,535 vs 65,535, ms (ref: matching)" \
    "$(match SettleFullCounts median)" "$(match SettleFullCounts max)" \
    "$(match MatchFullCounts/10 median)" "$(match MatchFullCounts/10 max)" 0.50
same_result "the decisions settled" "$(match SettleFullCounts median decided)" \
    "$(match SettleFullCounts median decisions)"
print_rows

# ---- Marker formats ----------------------------------------------------------
# 65,535 markers written in each format and read back must take under half
# a second; the marker text file written and read is measured in the same
# run beside them.
formats_csv=$("$build/bench/marker_formats_bench" --benchmark_format=csv 2>/dev/null)
text_ms=$(figure "$formats_csv" TextFileAndBack median real_time)
for format in tallyra cellcounter qupath_geojson qupath_tsv napari dotdotgoose points; do
    bound_row "65,535 markers as $format and back, ms (ref: text)" \
        "$(figure "$formats_csv" "ThroughFormatAndBack/$format" median real_time)" "" "$text_ms" "" 500 ms
done
print_rows

# ---- A series of pictures ----------------------------------------------------
# Each of 21 moves in one window to the next picture's first painted frame,
# offscreen, beside the core reading the same file as often; the folder of
# 5,000 pictures made a series beside the folder listed; resident memory
# after 100 moves beside that after the first. TALLYRA_SERIES_PICTURE=WxH
# sets the pictures' size. The CSV report takes one set of counters per
# run: the memory, with its own, runs apart.
next_picture=$build/bench/next_picture_bench
moves_csv=$("$next_picture" --benchmark_filter='^(NextPicture|CoreRead)' --benchmark_format=csv 2>/dev/null)
memory_csv=$("$next_picture" --benchmark_filter='^HundredMovesMemory/' --benchmark_format=csv 2>/dev/null)
moves() { figure "$moves_csv" "$1" - "$2"; }
picture=${TALLYRA_SERIES_PICTURE:-8000x6000}
felt_row "next JPEG $picture to frame, ms (ref: core read)" \
    "$(moves NextPictureJpeg median_ms)" "$(moves NextPictureJpeg max_ms)" \
    "$(moves CoreReadJpeg median_ms)" "$(moves CoreReadJpeg max_ms)" 1.25
felt_row "next 16-bit TIFF $picture to frame, ms (ref: read)" \
    "$(moves NextPictureTiff16 median_ms)" "$(moves NextPictureTiff16 max_ms)" \
    "$(moves CoreReadTiff16 median_ms)" "$(moves CoreReadTiff16 max_ms)" 1.25
ratio_row "100 moves, resident MB after last (ref: 1st)" \
    "$(figure "$memory_csv" HundredMovesMemory - 'MB after last')" "" \
    "$(figure "$memory_csv" HundredMovesMemory - 'MB after 1st')" "" 1.05
series_csv=$("$build/bench/series_bench" --benchmark_format=csv 2>/dev/null)
bound_row "5,000-picture folder to series, ms (ref: listed)" \
    "$(figure "$series_csv" SeriesFromFolderArgument median real_time)" \
    "$(figure "$series_csv" SeriesFromFolderArgument max real_time)" \
    "$(figure "$series_csv" ListFolderReference median real_time)" \
    "$(figure "$series_csv" ListFolderReference max real_time)" 100 ms
print_rows

# ---- Stacks ------------------------------------------------------------------
# Each of 41 moves to the next plane, read, mixed and its zoom levels made,
# of a 50-plane 16-bit stack and of a 3-channel ImageJ stack, timed turn by
# turn with opening that plane saved alone as a one-page TIFF (of 3 samples
# for the channels); the memory resident above the start after moving
# through every plane, each decoded over the last, and the most held on the
# way, against 1.5 x the plane plus its levels. The same through the
# counting session, as the window's keys ask: each move beside the session
# opening the plane saved alone as Ctrl+O does, levels made for both, and
# the memory above the empty session. Each memory figure runs in a process
# of its own. TALLYRA_STACK_PLANE=WxH sets the planes' size.
stack_bench=$build/bench/stack_bench
planes_csv=$("$stack_bench" --benchmark_filter='^(Session)?NextPlane' --benchmark_format=csv 2>/dev/null)
plane_move() { figure "$planes_csv" "$1" - "$2"; }
plane=${TALLYRA_STACK_PLANE:-2048x2048}
felt_row "next of 50 planes, 16-bit $plane, ms (ref: plane as one page)" \
    "$(plane_move NextPlaneOf50 move_median_ms)" "$(plane_move NextPlaneOf50 move_max_ms)" \
    "$(plane_move NextPlaneOf50 one_page_median_ms)" "$(plane_move NextPlaneOf50 one_page_max_ms)" 1.25
felt_row "next of 3-channel planes, $plane, ms (ref: 3-sample page)" \
    "$(plane_move NextPlaneOf3Channels move_median_ms)" "$(plane_move NextPlaneOf3Channels move_max_ms)" \
    "$(plane_move NextPlaneOf3Channels one_page_median_ms)" "$(plane_move NextPlaneOf3Channels one_page_max_ms)" 1.25
felt_row "session: next of 50 planes, $plane, ms (ref: opened as one page)" \
    "$(plane_move SessionNextPlaneOf50 move_median_ms)" "$(plane_move SessionNextPlaneOf50 move_max_ms)" \
    "$(plane_move SessionNextPlaneOf50 one_page_median_ms)" "$(plane_move SessionNextPlaneOf50 one_page_max_ms)" 1.25
felt_row "session: next of 3-channel planes, $plane, ms (ref: opened as one page)" \
    "$(plane_move SessionNextPlaneOf3Channels move_median_ms)" \
    "$(plane_move SessionNextPlaneOf3Channels move_max_ms)" \
    "$(plane_move SessionNextPlaneOf3Channels one_page_median_ms)" \
    "$(plane_move SessionNextPlaneOf3Channels one_page_max_ms)" 1.25
for stack in "50 planes:MemoryThroughThe50" "3 channels:MemoryThroughTheChannels" \
    "session, 50 planes:SessionMemoryThroughThe50" "session, 3 channels:SessionMemoryThroughTheChannels"; do
    memory_csv=$("$stack_bench" --benchmark_filter="^${stack#*:}/" --benchmark_format=csv 2>/dev/null)
    limit=$(figure "$memory_csv" "${stack#*:}" - 'MB limit')
    ratio_row "${stack%%:*}: resident above start, MB (ref: 1.5 x plane + levels)" \
        "$(figure "$memory_csv" "${stack#*:}" - 'MB above start')" "" "$limit" "" 1.00
    ratio_row "${stack%%:*}: most held above start, MB (ref: 1.5 x plane + levels)" \
        "$(figure "$memory_csv" "${stack#*:}" - 'peak MB above start')" "" "$limit" "" 1.00
done
print_rows

# ---- Suggested markers -------------------------------------------------------
# The blob finder of suggest on a 48 MP picture at D = 16 beside
# scikit-image's blob_log at the same diameter on the same picture, with the
# threshold that scores best on the clean 8-bit set whose recipe the picture
# follows (bench/suggest_anchors.py): the time, also against the 3 s its
# target allows on a 2-core machine, and the memory resident beyond the
# picture while it runs, against twice the photo's bytes.
suggest_bench=$build/bench/suggest_bench
sets=$TALLYRA_BENCH_DIR/suggest-sets
if [ ! -f "$sets/big-8bit.png" ]; then
    mkdir -p "$sets"
    "$suggest_bench" --write-sets "$sets"
fi
suggest_csv=$("$suggest_bench" --benchmark_filter='^BM_FindBlobs48MP/16/' --benchmark_format=csv 2>/dev/null)
suggest() { figure "$suggest_csv" BM_FindBlobs48MP/16 "$1" "$2"; }
blob_log_runs=$("$references" blob-log "$sets/big-8bit.png" 16 0.01 3)
row "suggest 48 MP, D = 16, ms (ref: skimage blob_log)" \
    "$(suggest median real_time)" "$(suggest max real_time)" \
    "$(of_runs "$blob_log_runs" ms median)" "$(of_runs "$blob_log_runs" ms max)" 1.00 "" 3000 ms
bound_row "suggest 48 MP resident beyond the picture, MB (ref: blob_log's)" \
    "$(suggest median extra_resident_MB)" "$(suggest max extra_resident_MB)" \
    "$(of_runs "$blob_log_runs" extra_mb median)" "$(of_runs "$blob_log_runs" extra_mb max)" \
    "$(awk -v p="$(suggest median photo_MB)" 'BEGIN { print 2 * p }')" MB
print_rows
printf "  suggest found %s, blob_log %s\n" "$(suggest median found)" "$(of_runs "$blob_log_runs" found same)"

# ---- Proposals in the window ---------------------------------------------------
# P on a 48 MP picture with 40 of a counter's markers, offscreen, to the
# first frame that shows the rings, beside ProposeLike alone on the same
# photo in the same run, against 1.5 s; the longest the window went
# unanswered meanwhile and the P that cancels a run, against 50 ms; a frame
# of the whole picture with its rings, against 16 ms. The CSV
# report takes one set of counters per run: each benchmark runs apart.
proposals_bench=$build/bench/proposals_bench
proposals_csv=$(runs_apart "$proposals_bench" '^BM_FirstRings' '^BM_ProposeLikeAlone' '^BM_CancelRun' \
    '^BM_FittedFrame')
proposals() { figure "$proposals_csv" "$1" - "$2"; }
first_rings=$(proposals BM_FirstRings48MP median_ms)
bound_row "P to first rings, 48 MP, 40 markers, ms (ref: ProposeLike alone)" \
    "$first_rings" "$(proposals BM_FirstRings48MP max_ms)" \
    "$(proposals BM_ProposeLikeAlone48MP median_ms)" "$(proposals BM_ProposeLikeAlone48MP max_ms)" 1500 ms
bound_row "window unanswered while proposing, longest ms (ref: first rings)" \
    "$(proposals BM_FirstRings48MP longest_unanswered_ms)" "" "$first_rings" "" 50 ms
bound_row "P cancelling a run, ms (ref: first rings)" \
    "$(proposals BM_CancelRun48MP median_ms)" "$(proposals BM_CancelRun48MP max_ms)" "$first_rings" "" 50 ms
bound_row "48 MP fitted with 16,000 rings, frame ms (ref: without them)" \
    "$(proposals BM_FittedFrame48MP/1 median_ms)" "$(proposals BM_FittedFrame48MP/1 max_ms)" \
    "$(proposals BM_FittedFrame48MP/0 median_ms)" "" 16 ms
print_rows

# ---- A second observer's count -----------------------------------------------
# 65,535 markers in each count: showing the overlay (the whole matching, the
# agreement, the disagreements and the marks) beside the matching alone,
# against 100 ms; each edit the overlay follows, each step to the next
# disagreement and each view with the overlay, against a 16 ms frame.
# The CSV report takes one set of counters per run: the full matching, which
# counts the disagreements, and the matching alone, which counts nothing,
# run apart from the events timed one by one.
second_count=$build/bench/second_count_bench
second_csv=$(runs_apart "$second_count" '^MatchSecondCount' '^MatchOnly' '^[^M]')
second() { figure "$second_csv" "$@"; }
shown_ms=$(second MatchSecondCount median real_time)
bound_row "second count shown, ms (ref: matching alone)" "$shown_ms" "$(second MatchSecondCount max real_time)" \
    "$(second MatchOnly median real_time)" "$(second MatchOnly max real_time)" 100 ms
for edit in 0:drag 1:remove 2:recolour; do
    bound_row "overlay follows a ${edit#*:}, ms (ref: shown)" \
        "$(second "FollowEditAndBack/${edit%%:*}" - median_ms)" "$(second "FollowEditAndBack/${edit%%:*}" - max_ms)" \
        "$shown_ms" "" 16 ms
done
bound_row "next disagreement, ms (ref: shown)" \
    "$(second StepToNext - median_ms)" "$(second StepToNext - max_ms)" "$shown_ms" "" 16 ms
bound_row "1000x700 view with the overlay, ms (ref: without)" \
    "$(second ComposeWithOverlay/1 - median_ms)" "$(second ComposeWithOverlay/1 - max_ms)" \
    "$(second ComposeWithOverlay/0 - median_ms)" "$(second ComposeWithOverlay/0 - max_ms)" 16 ms
print_rows

# ---- The journal -------------------------------------------------------------
# Each change alone on a store of 65,534 or 65,535 markers, with the journal
# beside the same change without it, by the median and the slowest of
# 20,000 back to back and 3,000 paced a millisecond apart as clicks come;
# the journal's own part of each on the window's thread (the store telling
# it, and the hand-over at a drag's end), timed between the listeners told
# just before and after it, against 5 µs at the median and 50 µs at the
# slowest, with the slowest of that timing around nothing beside it (a
# machine that stalls its threads for longer shows it there). Replaying the journal of 65,535 changes (appends only, and a
# day's mix) against 100 ms, beside making the same changes on a store; a
# clear of the full store and its undo, which the journal records whole,
# against a 16 ms frame.
# The CSV report takes one set of counters per run: the three kinds run
# apart.
journal_bench=$build/bench/journal_bench
journal_csv=$(runs_apart "$journal_bench" '^(Paced)?ChangeFullStore' '^ReplaySession' \
    '^(SessionOnTheStore|ClearAndRestoreFullStore)')
journal() { figure "$journal_csv" "$1" - "$2"; }
for run in ChangeFullStore PacedChangeFullStore; do
    for change in 0:"add or remove the last" 1:"drag step" 2:relabel 3:"remove or insert at the middle" \
        4:"drag of 5 steps"; do
        with="$run/change:${change%%:*}/journal:1"
        without="$run/change:${change%%:*}/journal:0"
        [ -n "$(journal "$with" median_us)" ] || continue
        part_row "$([ $run = PacedChangeFullStore ] && echo "paced ")${change#*:} on 65,535, µs (ref: no journal)" \
            "$(journal "$with" median_us)" "$(journal "$with" max_us)" \
            "$(journal "$without" median_us)" "$(journal "$without" max_us)" \
            "$(journal "$with" journal_median_us)" "$(journal "$with" journal_max_us)" \
            "$(journal "$without" journal_max_us)" 5 50 µs
    done
done
for mixed in 0:"65,535 appends" 1:"65,535 mixed changes"; do
    bound_row "replay of ${mixed#*:}, ms (ref: the changes on a store)" \
        "$(journal "ReplaySession/mixed:${mixed%%:*}" real_time)" "" \
        "$(journal "SessionOnTheStore/mixed:${mixed%%:*}" real_time)" "" 100 ms
done
bound_row "clear and restore of 65,535 markers, ms (ref: no journal)" \
    "$(journal "ClearAndRestoreFullStore/journal:1" real_time)" "" \
    "$(journal "ClearAndRestoreFullStore/journal:0" real_time)" "" 16 ms
print_rows
