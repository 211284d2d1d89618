#!/usr/bin/python3
"""Writes TIFF and PNG pictures of every form tallyra-batch reads into FOLDER,
each NAME beside NAME.rgb: the 8-bit RGB pixels the reader must give ("W H\\n"
then the rows top first), as tifffile, Pillow, libtiff's tools and numpy see
the data. Also writes pictures of forms that are refused, and hostile files
that claim vast pictures.

    make_microscope_pictures.py FOLDER
"""
import struct
import subprocess
import sys
import zlib
from pathlib import Path

import numpy as np
import tifffile
from PIL import Image

folder = Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)
random = np.random.default_rng(20240515)


def noise(shape, dtype, high=None):
    info = np.iinfo(dtype)
    return random.integers(0, (high or info.max) + 1, size=shape, dtype=dtype)


def depth_range(samples, bits):
    """Samples of `bits` bits onto 8 bits over their full range, rounded half up."""
    span = 2 ** bits - 1
    return ((samples.astype(np.uint64) * 510 + span) // (2 * span)).astype(np.uint8)


def full_range(samples):
    """16-bit samples onto 8 bits, rounded half up."""
    return depth_range(samples, 16)


def percentiles(ordered):
    """The 0.1st and 99.9th percentiles of samples sorted: the smallest
    values that at least a thousandth, and 999 thousandths, of them do not
    exceed."""
    count = ordered.size
    return ordered[(count + 999) // 1000 - 1], ordered[(count * 999 + 999) // 1000 - 1]


def stretched(samples):
    """The 0.1st percentile onto 0 and the 99.9th onto 255."""
    low, high = percentiles(np.sort(samples, axis=None).astype(np.int64))
    span = high - low
    values = samples.astype(np.int64)
    scaled = ((values - low) * 510 + span) // (2 * span)
    return np.clip(np.where(values <= low, 0, np.where(values >= high, 255, scaled)), 0, 255).astype(np.uint8)


def as_rgb(colour):
    """Grey (H x W) spread over red, green and blue; RGB kept."""
    return np.repeat(colour[:, :, None], 3, axis=2) if colour.ndim == 2 else colour


def expect(name, rgb):
    rgb = np.ascontiguousarray(rgb, dtype=np.uint8)
    height, width = rgb.shape[:2]
    (folder / (name + ".rgb")).write_bytes(b"%d %d\n" % (width, height) + rgb.tobytes())


def pillow_agrees(name, rgb):
    seen = np.asarray(Image.open(folder / name).convert("RGB"))
    if not np.array_equal(seen, rgb):
        sys.exit("Pillow reads %s otherwise than expected" % name)


# TIFF through tifffile: strips and tiles, interleaved and plane by plane,
# uncompressed and Deflate, 8 and 16 bits.
def tiff(name, data, expected, **options):
    tifffile.imwrite(folder / name, data, **options)
    expect(name, expected)


grey8 = noise((13, 17), np.uint8)
tiff("grey8_strips.tif", grey8, as_rgb(grey8), photometric="minisblack", rowsperstrip=4)
tiff("grey8_min_is_white.tif", grey8, as_rgb(255 - grey8), photometric="miniswhite", rowsperstrip=5)
grey16 = noise((21, 19), np.uint16)
tiff("grey16_deflate.tif", grey16, as_rgb(full_range(grey16)), photometric="minisblack", compression="zlib",
     rowsperstrip=8)
tiff("grey16_min_is_white.tif", grey16, as_rgb(full_range(65535 - grey16)), photometric="miniswhite")
rgb8 = noise((40, 50, 3), np.uint8)
tiff("rgb8_tiles_deflate.tif", rgb8, rgb8, photometric="rgb", tile=(16, 16), compression="zlib")
tiff("rgb8_planes.tif", np.moveaxis(rgb8, 2, 0), rgb8, photometric="rgb", planarconfig="separate",
     rowsperstrip=7)
rgb16 = noise((33, 35, 3), np.uint16)
tiff("rgb16_tiles.tif", rgb16, full_range(rgb16), photometric="rgb", tile=(16, 32))
tiff("rgb16_planes_tiles_deflate.tif", np.moveaxis(rgb16, 2, 0), full_range(rgb16), photometric="rgb",
     planarconfig="separate", tile=(16, 16), compression="zlib")
rgba8 = noise((9, 11, 4), np.uint8)
tiff("rgba8.tif", rgba8, rgba8[:, :, :3], photometric="rgb", extrasamples=["unassalpha"])
grey_alpha16 = noise((10, 12, 2), np.uint16)
tiff("grey_alpha16_planes.tif", np.moveaxis(grey_alpha16, 2, 0), as_rgb(full_range(grey_alpha16[:, :, 0])),
     photometric="minisblack", planarconfig="separate", extrasamples=["assocalpha"])
# A 12-bit camera's picture in 16 bits: dark over the full range.
camera = noise((30, 40), np.uint16, high=4095)
tiff("camera12.tif", camera, as_rgb(full_range(camera)), photometric="minisblack")
(folder / "camera12.tif.raw").write_bytes(camera.astype("<f8").tobytes())
tiff("camera12_stretch.tif", camera, as_rgb(stretched(camera)), photometric="minisblack")
camera_rgb = noise((24, 20, 3), np.uint16, high=4095)
tiff("camera12_rgb_stretch.tif", camera_rgb, stretched(camera_rgb), photometric="rgb", tile=(16, 16))
# Stretch leaves 8-bit pictures as they are.
tiff("grey8_stretch.tif", grey8, as_rgb(grey8), photometric="minisblack")

# TIFF through Pillow's libtiff: LZW, PackBits and Adobe Deflate strips.
for name, mode, data, compression in [
    ("rgb8_lzw.tif", "RGB", rgb8, "tiff_lzw"),
    ("rgb8_packbits.tif", "RGB", rgb8, "packbits"),
    ("grey8_lzw.tif", "L", grey8, "tiff_lzw"),
    ("grey8_packbits.tif", "L", grey8, "packbits"),
    ("rgb8_adobe_deflate.tif", "RGB", rgb8, "tiff_adobe_deflate"),
]:
    Image.fromarray(data, mode).save(folder / name, compression=compression)
    expect(name, as_rgb(data))
    pillow_agrees(name, as_rgb(data))
Image.fromarray(grey16, "I;16").save(folder / "grey16_lzw.tif", compression="tiff_lzw")
expect("grey16_lzw.tif", as_rgb(full_range(grey16)))


# PNG through Pillow: 8 bits, palette, one bit, 16-bit grey.
def pillow_png(name, image, expected):
    image.save(folder / name)
    expect(name, expected)
    pillow_agrees(name, expected)


pillow_png("grey8.png", Image.fromarray(grey8, "L"), as_rgb(grey8))
pillow_png("rgb8.png", Image.fromarray(rgb8, "RGB"), rgb8)
pillow_png("rgba8.png", Image.fromarray(rgba8, "RGBA"), rgba8[:, :, :3])
grey_alpha8 = noise((7, 9, 2), np.uint8)
pillow_png("grey_alpha8.png", Image.fromarray(grey_alpha8, "LA"), as_rgb(grey_alpha8[:, :, 0]))
palette = noise((256, 3), np.uint8)
indices = noise((15, 14), np.uint8)
paletted = Image.fromarray(indices, "P")
paletted.putpalette(palette.tobytes())
pillow_png("palette.png", paletted, palette[indices])
paletted.info["transparency"] = bytes(range(256))
paletted.save(folder / "palette_transparent.png", transparency=bytes(range(256)))
expect("palette_transparent.png", palette[indices])
bits = noise((6, 19), np.uint8, high=1).astype(bool)
pillow_png("grey1.png", Image.fromarray(bits), as_rgb(np.where(bits, 255, 0).astype(np.uint8)))
Image.fromarray(grey16, "I;16").save(folder / "grey16.png")
expect("grey16.png", as_rgb(full_range(grey16)))


# PNG written here, for the forms Pillow does not write: 16-bit colour and
# interlaced files. Filter type 0 throughout; Adam7 passes when interlaced.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_png(name, samples, colour_type, interlaced=False):
    height, width = samples.shape[:2]
    depth = samples.dtype.itemsize * 8
    big_endian = samples.astype(samples.dtype.newbyteorder(">"))
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    raw = b""
    for x0, y0, dx, dy in passes:
        part = big_endian[y0::dy, x0::dx]
        if part.size == 0:
            continue
        for row in part:
            raw += b"\0" + row.tobytes()
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlaced else 0)
    (folder / name).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
                                + chunk(b"IEND", b""))


GREY, RGB, GREY_ALPHA, RGBA = 0, 2, 4, 6
write_png("rgb16.png", rgb16, RGB)
expect("rgb16.png", full_range(rgb16))
rgba16 = noise((12, 10, 4), np.uint16)
write_png("rgba16.png", rgba16, RGBA)
expect("rgba16.png", full_range(rgba16[:, :, :3]))
write_png("grey_alpha16.png", grey_alpha16, GREY_ALPHA)
expect("grey_alpha16.png", as_rgb(full_range(grey_alpha16[:, :, 0])))
write_png("rgb8_interlaced.png", rgb8, RGB, interlaced=True)
expect("rgb8_interlaced.png", rgb8)
pillow_agrees("rgb8_interlaced.png", rgb8)
write_png("rgb16_interlaced.png", rgb16, RGB, interlaced=True)
expect("rgb16_interlaced.png", full_range(rgb16))
write_png("camera12_stretch.png", camera_rgb, RGB)
expect("camera12_stretch.png", stretched(camera_rgb))
write_png("camera12_interlaced_stretch.png", camera, GREY, interlaced=True)
expect("camera12_interlaced_stretch.png", as_rgb(stretched(camera)))


# TIFF written here byte by byte, for the forms tifffile does not write:
# samples of 1, 2, 4 and 12 bits, packed from each byte's high bit on, each
# row starting on a byte. One uncompressed strip; `extra` adds entries.
SHORT, LONG = 3, 4


def raw_tiff(name, width, height, bits, photometric, strip, samples=1, extra=()):
    entries = sorted([(256, LONG, [width]), (257, LONG, [height]), (258, SHORT, [bits] * samples), (259, SHORT, [1]),
                      (262, SHORT, [photometric]), (273, LONG, [8]), (277, SHORT, [samples]), (278, LONG, [height]),
                      (279, LONG, [len(strip)])] + list(extra))
    strip += b"\0" * (len(strip) % 2)
    directory_at = 8 + len(strip)
    values_at = directory_at + 2 + 12 * len(entries) + 4
    directory, values = struct.pack("<H", len(entries)), b""
    for tag, kind, numbers in entries:
        packed = struct.pack("<%d%s" % (len(numbers), "H" if kind == SHORT else "I"), *numbers)
        if len(packed) > 4:
            field = struct.pack("<I", values_at + len(values))
            values += packed
        else:
            field = packed.ljust(4, b"\0")
        directory += struct.pack("<HHI", tag, kind, len(numbers)) + field
    (folder / name).write_bytes(b"II*\0" + struct.pack("<I", directory_at) + strip + directory + b"\0" * 4 + values)


def packed(values, bits):
    """Rows of unsigned samples packed high bit first, each row to a whole byte."""
    rows = b""
    for row in values.reshape(values.shape[0], -1):
        line = "".join(format(int(v), "0%db" % bits) for v in row)
        line += "0" * (-len(line) % 8)
        rows += int(line, 2).to_bytes(len(line) // 8, "big")
    return rows


def libtiff_agrees(name, rgb):
    """libtiff's own conversion to RGBA, through tiff2rgba, gives `rgb`."""
    converted = folder / (name + ".rgba")
    # It warns of a table of 8-bit entries, which is what that picture tests.
    subprocess.run(["tiff2rgba", "-c", "none", folder / name, converted], check=True, stderr=subprocess.DEVNULL)
    seen = tifffile.imread(converted)[:, :, :3]
    converted.unlink()
    if not np.array_equal(seen, rgb):
        sys.exit("libtiff reads %s otherwise than expected" % name)


def packed_tiff(name, samples, bits, photometric, expected, extra=()):
    height, width = samples.shape[:2]
    raw_tiff(name, width, height, bits, photometric, packed(samples, bits), extra=extra)
    expect(name, expected)


MINISWHITE, MINISBLACK, PALETTE = 0, 1, 3
for bits in 1, 2, 4:
    grey = noise((11, 13), np.uint8, high=2 ** bits - 1)
    name = "grey%d.tif" % bits
    packed_tiff(name, grey, bits, MINISBLACK, as_rgb(depth_range(grey, bits)))
    pillow_agrees(name, as_rgb(depth_range(grey, bits)))
    libtiff_agrees(name, as_rgb(depth_range(grey, bits)))
    name = "grey%d_min_is_white.tif" % bits
    packed_tiff(name, grey, bits, MINISWHITE, as_rgb(depth_range(2 ** bits - 1 - grey, bits)))
    pillow_agrees(name, as_rgb(depth_range(2 ** bits - 1 - grey, bits)))
    # A palette of 2^bits colours, in 16 bits an entry.
    table = noise((3, 2 ** bits), np.uint16)
    name = "palette%d.tif" % bits
    packed_tiff(name, grey, bits, PALETTE, (table >> 8).astype(np.uint8).T[grey],
                extra=[(320, SHORT, list(table.reshape(-1)))])
    pillow_agrees(name, (table >> 8).astype(np.uint8).T[grey])
# Tiles of packed samples, each tile row starting on a byte; CCITT Group 4.
grey4 = noise((40, 37), np.uint8, high=15)
raw_tiff("grey4_source.tif", 37, 40, 4, MINISBLACK, packed(grey4, 4))
subprocess.run(["tiffcp", "-t", "-w", "16", "-l", "16", folder / "grey4_source.tif", folder / "grey4_tiles.tif"],
               check=True)
(folder / "grey4_source.tif").unlink()
expect("grey4_tiles.tif", as_rgb(depth_range(grey4, 4)))
pillow_agrees("grey4_tiles.tif", as_rgb(depth_range(grey4, 4)))
bilevel = noise((30, 45), np.uint8, high=1).astype(bool)
tifffile.imwrite(folder / "grey1_tifffile.tif", bilevel)
expect("grey1_tifffile.tif", as_rgb(np.where(bilevel, 0, 255).astype(np.uint8)))
pillow_agrees("grey1_tifffile.tif", as_rgb(np.where(bilevel, 0, 255).astype(np.uint8)))
subprocess.run(["tiffcp", "-c", "g4", folder / "grey1_tifffile.tif", folder / "grey1_group4.tif"], check=True)
expect("grey1_group4.tif", as_rgb(np.where(bilevel, 0, 255).astype(np.uint8)))
pillow_agrees("grey1_group4.tif", as_rgb(np.where(bilevel, 0, 255).astype(np.uint8)))

# 12 bits a sample, as some cameras store them: three bytes for two samples.
camera12 = noise((19, 23), np.uint16, high=4095)
packed_tiff("grey12.tif", camera12, 12, MINISBLACK, as_rgb(depth_range(camera12, 12)))
packed_tiff("grey12_stretch.tif", camera12, 12, MINISBLACK, as_rgb(stretched(camera12)))
# Its samples as stored, for the read-out under the pointer (see NAME.raw below).
(folder / "grey12.tif.raw").write_bytes(camera12.astype("<f8").tobytes())
if not np.array_equal(np.asarray(Image.open(folder / "grey12.tif")), camera12):
    sys.exit("Pillow reads grey12.tif otherwise than written")
camera12_rgb = noise((9, 7, 3), np.uint16, high=4095)
raw_tiff("rgb12.tif", 7, 9, 12, 2, packed(camera12_rgb, 12), samples=3)
expect("rgb12.tif", depth_range(camera12_rgb, 12))

# Palette TIFF through tifffile: 8-bit indices into 16-bit entries, whose high
# bytes are the colours; ImageJ writes a grey micrograph so, and an inverting
# one with the table reversed.
table = noise((3, 256), np.uint16)
indices = noise((15, 14), np.uint8)
tiff("palette8.tif", indices, (table >> 8).astype(np.uint8).T[indices], photometric="palette", colormap=table)
pillow_agrees("palette8.tif", (table >> 8).astype(np.uint8).T[indices])
libtiff_agrees("palette8.tif", (table >> 8).astype(np.uint8).T[indices])
micrograph = noise((24, 31), np.uint8)
levels = np.arange(256, dtype=np.uint16)
tiff("palette8_imagej_grey.tif", micrograph, as_rgb(micrograph), imagej=True,
     colormap=np.vstack([levels << 8] * 3))
pillow_agrees("palette8_imagej_grey.tif", as_rgb(micrograph))
tiff("palette8_imagej_inverting.tif", micrograph, as_rgb(255 - micrograph), imagej=True,
     colormap=np.vstack([(255 - levels) << 8] * 3))
pillow_agrees("palette8_imagej_inverting.tif", as_rgb(255 - micrograph))
# A table of 8-bit entries, as some writers leave it: libtiff and tifffile
# take it as it stands (Pillow and ImageJ would read it black).
narrow = noise((3, 256), np.uint16, high=255)
tiff("palette8_eight_bit_table.tif", indices, narrow.astype(np.uint8).T[indices], photometric="palette",
     colormap=narrow)
libtiff_agrees("palette8_eight_bit_table.tif", narrow.astype(np.uint8).T[indices])
# A palette TIFF of 8 bits without its table: libtiff takes it for grey, as
# ImageJ shows an 8-bit picture without a table.
untabled = noise((5, 7), np.uint8)
raw_tiff("palette8_without_table.tif", 7, 5, 8, PALETTE, untabled.tobytes())
expect("palette8_without_table.tif", as_rgb(untabled))
wide_indices = noise((6, 9), np.uint16)
wide_table = noise((3, 65536), np.uint16)
tiff("palette16.tif", wide_indices, (wide_table >> 8).astype(np.uint8).T[wide_indices], photometric="palette",
     colormap=wide_table)


# Float TIFF through tifffile, shown stretched as 16-bit samples are: the
# 0.1st and 99.9th percentiles of the finite colour samples onto 0 and 255,
# or the smallest and largest where those meet; not-a-number is black.
def stretched_floats(samples):
    values = samples.astype(np.float32)
    finite = np.sort(values[np.isfinite(values)], axis=None)
    low, high = percentiles(finite)
    if not low < high:
        low, high = finite[0], finite[-1]
    wide, low, high = values.astype(np.float64), np.float64(low), np.float64(high)
    per_unit = 255.0 / (high - low) if high > low else 0.0
    with np.errstate(invalid="ignore"):
        scaled = np.floor((wide - low) * per_unit + 0.5)
        return np.where(wide > low, np.where(wide >= high, 255, scaled), 0).astype(np.uint8)


def float_tiff(name, data, expected, **options):
    tiff(name, data, expected, **options)
    if not np.array_equal(tifffile.imread(folder / name), data, equal_nan=True):
        sys.exit("tifffile reads %s otherwise than written" % name)


floats = (random.random((20, 23)) * 53 - 3).astype(np.float32)
float_tiff("float32.tif", floats, as_rgb(stretched_floats(floats)), photometric="minisblack")
(folder / "float32.tif.raw").write_bytes(floats.astype("<f8").tobytes())
float_tiff("float32_stretch.tif", floats, as_rgb(stretched_floats(floats)), photometric="minisblack")
# tifffile writes the floating-point predictor only with a codec package
# Debian lacks; tiffcp writes it, and Pillow reads it through libtiff.
subprocess.run(["tiffcp", "-c", "zip:3", folder / "float32.tif", folder / "float32_predictor_deflate.tif"], check=True)
expect("float32_predictor_deflate.tif", as_rgb(stretched_floats(floats)))
if not np.array_equal(np.asarray(Image.open(folder / "float32_predictor_deflate.tif")), floats):
    sys.exit("Pillow reads float32_predictor_deflate.tif otherwise than written")
float_tiff("float32_tiles.tif", floats, as_rgb(stretched_floats(floats)), photometric="minisblack", tile=(16, 16))
float_tiff("float32_min_is_white.tif", floats, as_rgb(255 - stretched_floats(floats)), photometric="miniswhite")
halves = (random.random((17, 12)) * 4 - 1).astype(np.float16)
float_tiff("float16.tif", halves, as_rgb(stretched_floats(halves)), photometric="minisblack")
float_rgb = random.random((12, 10, 3)).astype(np.float32)
float_tiff("float32_rgb_planes.tif", np.moveaxis(float_rgb, 2, 0), stretched_floats(float_rgb), photometric="rgb",
           planarconfig="separate")
unusual = floats.copy()
unusual[0, :5] = [np.nan, np.inf, -np.inf, np.nan, -0.0]
float_tiff("float32_nan_and_infinity.tif", unusual, as_rgb(stretched_floats(unusual)), photometric="minisblack")
# Fewer bright samples than a thousandth: the percentiles meet.
sparse = np.zeros((40, 50), np.float32)
sparse[7, 9] = 2.5
float_tiff("float32_sparse.tif", sparse, as_rgb(stretched_floats(sparse)), photometric="minisblack")


# JPEG-compressed TIFF through libtiff's tiffcp: YCbCr subsampled 2 x 2, as
# slide scanners store brightfield slides, in strips and tiles; also RGB
# and grey JPEG. Pillow decodes them through libtiff, as the reader does.
def jpeg_tiff(name, data, photometric, *options):
    source = folder / ("source_" + name)
    tifffile.imwrite(source, data, photometric=photometric)
    subprocess.run(["tiffcp", *options, source, folder / name], check=True)
    source.unlink()
    seen = np.asarray(Image.open(folder / name).convert("RGB"))
    expect(name, seen)


slide = noise((29, 37, 3), np.uint8)
jpeg_tiff("rgb8_jpeg_ycbcr.tif", slide, "rgb", "-c", "jpeg")
jpeg_tiff("rgb8_jpeg_ycbcr_strips.tif", slide, "rgb", "-c", "jpeg:90", "-r", "16")
jpeg_tiff("rgb8_jpeg_ycbcr_tiles.tif", slide, "rgb", "-c", "jpeg", "-t", "-w", "16", "-l", "16")
jpeg_tiff("rgb8_jpeg_rgb.tif", slide, "rgb", "-c", "jpeg:r")
jpeg_tiff("grey8_jpeg.tif", slide[:, :, 0], "minisblack", "-c", "jpeg")

# Other forms read as before: big-endian 16 bits, BigTIFF.
tiff("grey16_big_endian.tif", grey16, as_rgb(full_range(grey16)), photometric="minisblack", byteorder=">")
tiff("grey8_bigtiff.tif", grey8, as_rgb(grey8), photometric="minisblack", bigtiff=True)

# MetaMorph names its stacks .stk: a TIFF by its first bytes.
(folder / "camera12_stretch.stk").write_bytes((folder / "camera12_stretch.tif").read_bytes())
expect("camera12_stretch.stk", as_rgb(stretched(camera)))

# A stack of three pages, each its own picture.
pages = noise((3, 8, 10), np.uint8)
tifffile.imwrite(folder / "stack3.tif", pages, photometric="minisblack")
for page in range(3):
    expect("stack3.tif.%d" % page, as_rgb(pages[page]))
# Its middle page of a kind that is refused.
with tifffile.TiffWriter(folder / "stack_mixed.tif") as stack:
    stack.write(pages[0], photometric="minisblack")
    stack.write(pages[1].astype(np.int16), photometric="minisblack")
    stack.write(pages[2], photometric="minisblack")

# Pictures of other kinds, which are refused.
tifffile.imwrite(folder / "grey32.tif", noise((5, 6), np.uint32), photometric="minisblack")
tifffile.imwrite(folder / "signed16.tif", noise((5, 6), np.uint16).astype(np.int16), photometric="minisblack")
tifffile.imwrite(folder / "signed32_two_samples.tif", noise((5, 6, 2), np.uint16).astype(np.int32),
                 photometric="minisblack", planarconfig="contig", extrasamples=["unspecified"])
tifffile.imwrite(folder / "float64.tif", random.random((5, 6)), photometric="minisblack")
tifffile.imwrite(folder / "cmyk.tif", noise((5, 6, 4), np.uint8), photometric="separated")
tifffile.imwrite(folder / "five_samples.tif", noise((5, 6, 5), np.uint8), photometric="minisblack",
                 planarconfig="contig", extrasamples=["unspecified"] * 4)
raw_tiff("ycbcr_uncompressed.tif", 4, 2, 8, 6, bytes(24), samples=3, extra=[(530, SHORT, [1, 1])])
raw_tiff("jpeg2000.tif", 4, 2, 8, MINISBLACK, bytes(8))
jpeg2000 = bytearray((folder / "jpeg2000.tif").read_bytes())
at = jpeg2000.index(struct.pack("<HHIH", 259, SHORT, 1, 1))
jpeg2000[at + 8:at + 10] = struct.pack("<H", 34712)
(folder / "jpeg2000.tif").write_bytes(bytes(jpeg2000))


# Hostile files: a few hundred bytes that claim pictures of 400 megapixels
# or more, and a tile of 4 gigapixels.
def tiny_tiff(name, width, height, tile=None):
    entries = [(256, 4, width), (257, 4, height), (258, 3, 8), (259, 3, 1), (262, 3, 1), (277, 3, 1)]
    if tile:
        entries += [(322, 4, tile), (323, 4, tile), (324, 4, 8), (325, 4, 1)]
    else:
        entries += [(273, 4, 8), (278, 4, height), (279, 4, 1)]
    entries.sort()
    directory = struct.pack("<H", len(entries))
    for tag, kind, value in entries:
        directory += struct.pack("<HHII", tag, kind, 1, value)
    (folder / name).write_bytes(b"II*\0" + struct.pack("<I", 9) + b"\0" + directory + b"\0\0\0\0")


tiny_tiff("claims_400_megapixels.tif", 20000, 20000)
tiny_tiff("claims_a_vast_tile.tif", 16, 16, tile=65536)
write_png("claims_400_megapixels.png", np.zeros((1, 1), np.uint8), GREY)
claim = bytearray((folder / "claims_400_megapixels.png").read_bytes())
header = struct.pack(">IIBBBBB", 20000, 20000, 8, GREY, 0, 0, 0)
claim[8:33] = chunk(b"IHDR", header)
(folder / "claims_400_megapixels.png").write_bytes(bytes(claim))


# ---- Stacks -------------------------------------------------------------------
# Each stack NAME is written beside what tifffile reads of it:
#   NAME.stack   "z c t", then "z c t page" for each place of a channel of a
#                plane (from 0), -1 where the file holds no page for it;
#   NAME.raw     every sample as the file stores it, as little-endian
#                doubles: plane by plane (t, then z), channel by channel,
#                rows top first;
#   NAME.Z.T.VIEW.rgb  what plane (Z, T) (from 0) shows through each
#                channel's automatic range, VIEW "composite" or "c1", "c2", ...
#                for one channel alone: each channel's 8-bit values through
#                its colour's table, added up and clamped at 255.
def eight_bits(samples, bits):
    """A channel's samples through their automatic range: floats and samples
    of more than 8 bits stretched (the full range where the percentiles
    meet), others as stored."""
    if samples.dtype.kind == "f":
        return stretched_floats(samples)
    if bits <= 8:
        return samples.astype(np.uint8)
    low, high = percentiles(np.sort(samples, axis=None))
    if not low < high:
        return depth_range(samples, bits)
    return stretched(samples)


def colour_table(colour):
    """ImageJ's table of one colour: value v onto v * colour // 255."""
    return (np.arange(256)[:, None] * np.array(colour)[None, :] // 255).astype(np.uint8)


GREEN, MAGENTA, CYAN, YELLOW, GREYS = (0, 255, 0), (255, 0, 255), (0, 255, 255), (255, 255, 0), (255, 255, 255)
DEFAULT_COLOURS = [GREEN, MAGENTA, CYAN, YELLOW]


def stack_expected(name, places, shape, tables, bits):
    """Writes NAME.stack, NAME.raw and the views of every plane from the pages
    `places` maps (z, c, t) to, read by tifffile; `tables` holds each
    channel's (256, 3) colour table."""
    z_count, c_count, t_count = shape
    pages = tifffile.TiffFile(folder / name).pages
    lines = ["%d %d %d" % shape]
    raw = b""
    for t in range(t_count):
        for z in range(z_count):
            planes = []
            for c in range(c_count):
                page = places[(z, c, t)]
                lines.append("%d %d %d %d" % (z, c, t, page))
                planes.append(pages[page].asarray())
                raw += planes[-1].astype("<f8").tobytes()
            coloured = [tables[c][eight_bits(planes[c], bits)].astype(np.int32) for c in range(c_count)]
            expect("%s.%d.%d.composite" % (name, z, t), np.minimum(255, sum(coloured)))
            for c in range(c_count):
                expect("%s.%d.%d.c%d" % (name, z, t, c + 1), coloured[c])
    (folder / (name + ".stack")).write_text("\n".join(lines) + "\n")
    (folder / (name + ".raw")).write_bytes(raw)


def series_places(name, shape):
    """Where tifffile's first series puts each (z, c, t): its pages in the
    order of its axes, of which Z, C and T are ours."""
    series = tifffile.TiffFile(folder / name).series[0]
    axes = series.get_axes(False)[:-3]
    sizes = series.get_shape(False)[:-3]
    indices = [page.index for page in series.pages]
    places = {}
    for flat, index in enumerate(np.ndindex(*sizes)):
        at = dict(zip(axes, index))
        places[(at.get("Z", 0), at.get("C", 0), at.get("T", 0))] = indices[flat]
    if len(places) != shape[0] * shape[1] * shape[2]:
        sys.exit("tifffile lays %s out otherwise than expected" % name)
    return places


def defaults(channels):
    return [colour_table(GREYS)] if channels == 1 else [colour_table(DEFAULT_COLOURS[c]) for c in range(channels)]


# ImageJ hyperstack of a 12-bit camera: 2 frames of 3 slices of 2 channels,
# c fastest; 0.25 x 0.3 µm pixels.
hyperstack = noise((2, 3, 2, 14, 17), np.uint16, high=4095)
tifffile.imwrite(folder / "imagej_hyperstack.tif", hyperstack, imagej=True, resolution=(1 / 0.25, 1 / 0.3),
                 metadata={"axes": "TZCYX", "spacing": 1.5, "unit": "um"})
stack_expected("imagej_hyperstack.tif", series_places("imagej_hyperstack.tif", (3, 2, 2)), (3, 2, 2),
               defaults(2), 16)
# Three 8-bit channels with ImageJ's own tables: red, a table of no one
# colour, cyan. The first is the dim background.
luts = noise((3, 11, 13), np.uint8)
luts[0] //= 8
tables = [colour_table((255, 0, 0)), noise((256, 3), np.uint8), colour_table(CYAN)]
tifffile.imwrite(folder / "imagej_luts.tif", luts, imagej=True,
                 metadata={"axes": "CYX", "mode": "composite", "LUTs": [np.ascontiguousarray(t.T) for t in tables]})
stack_expected("imagej_luts.tif", series_places("imagej_luts.tif", (1, 3, 1)), (1, 3, 1), tables, 8)
# Float slices, each stretched by itself.
float_slices = (random.random((3, 9, 8)) * 100 - 20).astype(np.float32)
tifffile.imwrite(folder / "imagej_floats.tif", float_slices, imagej=True, metadata={"axes": "ZYX"})
stack_expected("imagej_floats.tif", series_places("imagej_floats.tif", (3, 1, 1)), (3, 1, 1), defaults(1), 32)
# A confocal stack of 5 slices as plain pages, its first slice empty.
confocal = noise((5, 12, 10), np.uint16)
confocal[0] = 0
tifffile.imwrite(folder / "stack_first_plane_empty.tif", confocal, photometric="minisblack")
stack_expected("stack_first_plane_empty.tif", {(z, 0, 0): z for z in range(5)}, (5, 1, 1), defaults(1), 16)
# Pages as planes, but not the thumbnail at the end, nor a page of another
# size.
with tifffile.TiffWriter(folder / "stack_with_thumbnail.tif") as stack:
    for page in pages:
        stack.write(page, photometric="minisblack", contiguous=False)
    stack.write(pages[0][:4, :5], photometric="minisblack", contiguous=False)
    stack.write(pages[1], photometric="minisblack", contiguous=False)
    stack.write(pages[2][::2, ::2], photometric="minisblack", subfiletype=1, contiguous=False)
stack_expected("stack_with_thumbnail.tif", {(0, 0, 0): 0, (1, 0, 0): 1, (2, 0, 0): 2, (3, 0, 0): 4}, (4, 1, 1),
               defaults(1), 8)
# OME-TIFF of 2 channels of 3 slices, z fastest (XYZCT), with the channels'
# colours (signed RGBA: red, and a yellowish green) and 0.65 µm pixels.
ome = noise((2, 3, 10, 12), np.uint16, high=1023)
red, lime = -16776961, int(np.int32(np.uint32(0x80FF00FF)))
tifffile.imwrite(folder / "ome_xyzct.ome.tif", ome, ome=True, photometric="minisblack",
                 metadata={"axes": "CZYX", "PhysicalSizeX": 0.65, "PhysicalSizeY": 0.65,
                           "Channel": {"Color": [red, lime]}})
if 'DimensionOrder="XYZCT"' not in tifffile.TiffFile(folder / "ome_xyzct.ome.tif").pages[0].description:
    sys.exit("tifffile writes ome_xyzct.ome.tif otherwise than expected")
stack_expected("ome_xyzct.ome.tif", series_places("ome_xyzct.ome.tif", (3, 2, 1)), (3, 2, 1),
               [colour_table((255, 0, 0)), colour_table((128, 255, 0))], 16)
# OME-XML written here: planes on pages out of order by TiffData, one plane
# on no page, and 650 nm pixels.
tiffdata_pages = noise((4, 8, 9), np.uint8)
tiffdata_xml = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<OME xmlns="http://www.openmicroscopy.org/Schemas/OME/2016-06">'
    '<Image ID="Image:0"><Pixels ID="Pixels:0" DimensionOrder="XYCZT" Type="uint8" SizeX="9" SizeY="8"'
    ' SizeC="2" SizeZ="3" SizeT="1" PhysicalSizeX="650" PhysicalSizeXUnit="nm" PhysicalSizeY="0.7">'
    '<Channel ID="Channel:0:0" SamplesPerPixel="1"/><Channel ID="Channel:0:1" SamplesPerPixel="1"/>'
    '<TiffData FirstZ="0" IFD="3" PlaneCount="2"><UUID FileName="ome_tiffdata.ome.tif">urn:uuid:1</UUID>'
    '</TiffData>'
    '<TiffData FirstC="0" FirstZ="1" IFD="1"/>'
    '<TiffData FirstC="1" FirstZ="1" IFD="0"/>'
    '<TiffData FirstC="0" FirstZ="2" IFD="2"/>'
    '<TiffData FirstC="1" FirstZ="2" IFD="0"><UUID FileName="elsewhere.ome.tif">urn:uuid:2</UUID></TiffData>'
    '</Pixels></Image></OME>')
with tifffile.TiffWriter(folder / "ome_tiffdata.ome.tif") as stack:
    for index, page in enumerate(tiffdata_pages):
        stack.write(page, photometric="minisblack", contiguous=False, metadata=None,
                    description=tiffdata_xml if index == 0 else None)
# z 1 holds pages 3 and 4 of which the file has only 3, so its channel 2 is
# missing too: three places without a page.
tiffdata_places = {(0, 0, 0): 3, (0, 1, 0): -1, (1, 0, 0): 1, (1, 1, 0): 0, (2, 0, 0): 2, (2, 1, 0): -1}
(folder / "ome_tiffdata.ome.tif.stack").write_text(
    "3 2 1\n" + "".join("%d %d %d %d\n" % (z, c, t, p) for (z, c, t), p in tiffdata_places.items()))
for z in (1, 2):
    pages_read = tifffile.TiffFile(folder / "ome_tiffdata.ome.tif").pages
    expect("ome_tiffdata.ome.tif.%d.0.c1" % z, colour_table(GREEN)[pages_read[tiffdata_places[(z, 0, 0)]].asarray()])
expect("ome_tiffdata.ome.tif.1.0.composite",
       np.minimum(255, sum(colour_table(colour)[tifffile.TiffFile(folder / "ome_tiffdata.ome.tif")
                                                  .pages[tiffdata_places[(1, c, 0)]].asarray()].astype(np.int32)
                           for c, colour in enumerate([GREEN, MAGENTA]))))
# OME-XML of 4 slices whose last is on no page of the file, the others on
# pages 1 to 3.
missing_xml = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<OME xmlns="http://www.openmicroscopy.org/Schemas/OME/2016-06">'
    '<Image ID="Image:0"><Pixels ID="Pixels:0" DimensionOrder="XYZCT" Type="uint8" SizeX="9" SizeY="8"'
    ' SizeC="1" SizeZ="4" SizeT="1"><Channel ID="Channel:0:0" SamplesPerPixel="1"/>'
    '<TiffData FirstZ="0" IFD="0" PlaneCount="3"/></Pixels></Image></OME>')
with tifffile.TiffWriter(folder / "ome_last_plane_missing.ome.tif") as stack:
    for index, page in enumerate(tiffdata_pages[:3]):
        stack.write(page, photometric="minisblack", contiguous=False, metadata=None,
                    description=missing_xml if index == 0 else None)
for z in range(3):
    expect("ome_last_plane_missing.ome.tif.%d.0.composite" % z, as_rgb(tiffdata_pages[z]))

# Pixel sizes, on one small page each: where the file says it in a length.
size_page = noise((4, 6), np.uint8)
for name, options in [
    ("size_cm.tif", dict(resolution=(20000, 25000), resolutionunit="CENTIMETER")),
    ("size_inch.tif", dict(resolution=(300, 300), resolutionunit="INCH")),
    ("size_none.tif", dict()),
    ("size_imagej_micron.tif", dict(imagej=True, resolution=(2, 2), metadata={"unit": "micron"})),
    ("size_imagej_escaped_micro.tif", dict(imagej=True, resolution=(4, 5), metadata={"unit": "\\u00B5m"})),
    ("size_imagej_nm.tif", dict(imagej=True, resolution=(0.01, 0.01), metadata={"unit": "nm"})),
    ("size_imagej_inch.tif", dict(imagej=True, resolution=(2, 2), metadata={"unit": "inch"})),
    ("size_imagej_pixel_over_cm.tif", dict(imagej=True, resolution=(2, 2), resolutionunit="CENTIMETER",
                                           metadata={"unit": "pixel"})),
    ("size_imagej_silent_cm.tif", dict(imagej=True, resolution=(40000, 40000), resolutionunit="CENTIMETER")),
    ("size_ome_pixel_unit.ome.tif", dict(ome=True, resolution=(40000, 40000), resolutionunit="CENTIMETER",
                                         metadata={"PhysicalSizeX": 3, "PhysicalSizeXUnit": "pixel"})),
    ("size_ome_silent_cm.ome.tif", dict(ome=True, resolution=(40000, 40000), resolutionunit="CENTIMETER")),
]:
    tifffile.imwrite(folder / name, size_page, photometric="minisblack", **options)

# Fifty planes, to see that a plane shown reads only its own pages.
tifffile.imwrite(folder / "stack_50_planes.tif", noise((50, 64, 64), np.uint16, high=4095), photometric="minisblack")
# An ImageJ description whose counts do not multiply to its images: a plain
# stack of them, as ImageJ opens it.
disagreeing = noise((4, 5, 6), np.uint8)
tifffile.imwrite(folder / "imagej_counts_disagree.tif", disagreeing, photometric="minisblack", metadata=None,
                 description="ImageJ=1.54f\nimages=4\nchannels=3\nslices=2\n")
stack_expected("imagej_counts_disagree.tif", {(z, 0, 0): z for z in range(4)}, (4, 1, 1), defaults(1), 8)
# A PNG whose resolution (pHYs, in pixels per metre) Pillow writes from dots
# per inch: no pixel size.
Image.fromarray(size_page, "L").save(folder / "size_png_phys.png", dpi=(2540, 2540))
# A page whose ImageJ description claims millions of channels: no layout of
# this file, which is one picture.
claimed = noise((3, 4), np.uint8)
tifffile.imwrite(folder / "imagej_claims_channels.tif", claimed, photometric="minisblack", metadata=None,
                 description="ImageJ=1.54f\nimages=4000000\nchannels=4000000\n")
stack_expected("imagej_claims_channels.tif", {(0, 0, 0): 0}, (1, 1, 1), defaults(1), 8)
