#!/usr/bin/python3
"""Writes TIFF and PNG pictures of every form tallyra-batch reads into FOLDER,
each NAME beside NAME.rgb: the 8-bit RGB pixels the reader must give ("W H\\n"
then the rows top first), as tifffile, Pillow and numpy see the data. Also
writes hostile files that claim vast pictures, which must be refused.

    make_microscope_pictures.py FOLDER
"""
import struct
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


def full_range(samples):
    """16-bit samples onto 8 bits, rounded half up."""
    return ((samples.astype(np.uint64) * 510 + 65535) // 131070).astype(np.uint8)


def stretched(samples):
    """The 0.1st percentile onto 0 and the 99.9th onto 255: the smallest
    values that at least a thousandth, and 999 thousandths, of the samples
    do not exceed."""
    ordered = np.sort(samples, axis=None).astype(np.int64)
    count = ordered.size
    low = ordered[(count + 999) // 1000 - 1]
    high = ordered[(count * 999 + 999) // 1000 - 1]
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


# Pictures of other kinds, which are refused.
tifffile.imwrite(folder / "float32.tif", noise((5, 6), np.uint16).astype(np.float32), photometric="minisblack")
tifffile.imwrite(folder / "palette.tif", noise((5, 6), np.uint8), photometric="palette",
                 colormap=noise((3, 256), np.uint16))
tifffile.imwrite(folder / "grey32.tif", noise((5, 6), np.uint32), photometric="minisblack")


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
