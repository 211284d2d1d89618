#!/usr/bin/env bash
# Fills FOLDER/<target> with seeds: the files make_seeds writes with the
# program's own writers, JPEG forms that only cjpeg writes (greyscale,
# progressive, restart markers, other samplings) where it is installed, the
# marker files and fuzz findings the tests keep, and the TIFF and PNG
# pictures of the reader tests where Pillow and tifffile are. The same
# sources give the same seeds.
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: fuzz/make_seeds.sh BUILD_FOLDER FOLDER" >&2
    exit 2
fi
build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)

"$build/make_seeds" "$out"

if command -v cjpeg >/dev/null 2>&1; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # A 20 x 12 picture with some detail, and its grey version.
    {
        printf 'P6\n20 12\n255\n'
        for y in $(seq 0 11); do
            for x in $(seq 0 19); do
                printf "\\$(printf %03o $(( (x * 12) % 256 )))\\$(printf %03o $(( (y * 21) % 256 )))\\$(printf %03o $(( (x * y * 5) % 256 )))"
            done
        done
    } > "$work/colour.ppm"
    {
        printf 'P5\n20 12\n255\n'
        for y in $(seq 0 11); do
            for x in $(seq 0 19); do
                printf "\\$(printf %03o $(( (x * 9 + y * 4) % 256 )))"
            done
        done
    } > "$work/grey.pgm"
    cjpeg -grayscale -outfile "$out/jpeg_reader/grey.jpg" "$work/grey.pgm"
    cjpeg -progressive -outfile "$out/jpeg_reader/progressive.jpg" "$work/colour.ppm"
    cjpeg -progressive -outfile "$out/jpeg_reader/grey_progressive.jpg" "$work/grey.pgm"
    cjpeg -restart 1 -outfile "$out/jpeg_reader/restart.jpg" "$work/colour.ppm"
    cjpeg -sample 1x1 -optimize -outfile "$out/jpeg_reader/sample444.jpg" "$work/colour.ppm"
    cjpeg -rgb -outfile "$out/jpeg_reader/rgb.jpg" "$work/colour.ppm"
fi

# The marker files the tests read, written by hand after each program's own.
fixtures="$here/../tests/data/marker_formats"
cp "$fixtures"/*.xml "$out/cell_counter_xml/"
cp "$fixtures"/*.geojson "$out/qupath_geojson/"
cp "$fixtures"/qupath_*.tsv "$out/qupath_tsv/"
cp "$fixtures"/napari_*.csv "$out/napari_csv/"
cp "$fixtures"/*.pnt "$out/dotdotgoose_project/"
cp "$fixtures"/points.csv "$fixtures"/points.tsv "$out/points_csv/"
cp "$fixtures"/* "$out/marker_file/"

# The findings of earlier fuzzing, which the reader tests keep as fixtures,
# so that a fault that comes back is found again.
findings="$here/../tests/data/fuzz_findings"
cp "$findings"/*.bmp "$out/bmp_reader/"
cp "$findings"/*.bmp "$out/mask/"
cp "$findings"/*.jpg "$out/jpeg_reader/"

# Stack metadata: the first byte picks the parser (0 ImageJ's description,
# 1 OME-XML, 2 ImageJ's binary tables), as stack_metadata_fuzz reads it.
mkdir -p "$out/stack_metadata"
printf '\000ImageJ=1.54f\nimages=24\nchannels=2\nslices=3\nframes=4\nunit=micron\n' \
    >"$out/stack_metadata/imagej.txt"
printf '\001<OME><Image><Pixels DimensionOrder="XYZCT" SizeZ="3" SizeC="2" SizeT="1" PhysicalSizeX="650"%s' \
    ' PhysicalSizeXUnit="nm"><Channel Color="-16776961"/><TiffData IFD="1" PlaneCount="4"/></Pixels></Image></OME>' \
    >"$out/stack_metadata/ome.xml"

pictures=$(mktemp -d)
if /usr/bin/python3 "$here/../tests/scripts/make_microscope_pictures.py" "$pictures" 2>/dev/null; then
    mkdir -p "$out/tiff_reader" "$out/tiff_stack" "$out/png_reader"
    cp "$pictures"/*.tif "$out/tiff_reader/"
    cp "$pictures"/*.tif "$out/tiff_stack/"
    cp "$pictures"/*.png "$out/png_reader/"
fi
rm -rf "$pictures"
