#!/usr/bin/env python3
"""Draws resources/tallyra.png, the 32 x 32 application icon: two
overlapping windows, the front one showing a picture with counting markers.
Standard library only; run once from the repository root."""

import struct
import zlib

SIZE = 32

# Index 0 is see-through; the others are colours of the classic 16-colour set.
PALETTE = [
    (0, 0, 0), (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
    (128, 0, 128), (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0),
    (0, 255, 0), (255, 255, 0), (0, 0, 255), (0, 255, 255), (255, 255, 255),
]
CLEAR, BLACK, GREEN, NAVY, TEAL, SILVER, GREY, RED, BLUE, WHITE = 0, 1, 3, 5, 7, 8, 9, 10, 13, 15

MARKER = [
    ".XXX.",
    "XcccX",
    "XcccX",
    "XcccX",
    ".XXX.",
]


def window(pixels, left, top, right, bottom, title_colour, body_colour):
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            title = top < y <= top + 3
            pixels[y][x] = BLACK if edge else title_colour if title else body_colour
    # A close box at the right of the title bar.
    for y in range(top + 1, top + 4):
        pixels[y][right - 3] = WHITE
        pixels[y][right - 2] = WHITE
    pixels[top + 2][right - 2] = GREY
    # A shadow along the right and bottom edges.
    for y in range(top + 1, bottom + 2):
        if right + 1 < SIZE and y < SIZE:
            pixels[y][right + 1] = GREY
    for x in range(left + 1, right + 2):
        if bottom + 1 < SIZE and x < SIZE:
            pixels[bottom + 1][x] = GREY


def marker(pixels, left, top, colour):
    for dy, row in enumerate(MARKER):
        for dx, cell in enumerate(row):
            if cell != ".":
                pixels[top + dy][left + dx] = BLACK if cell == "X" else colour


def draw():
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]
    window(pixels, 1, 1, 21, 19, NAVY, SILVER)
    window(pixels, 8, 9, 29, 29, TEAL, WHITE)
    marker(pixels, 10, 15, RED)
    marker(pixels, 17, 14, GREEN)
    marker(pixels, 12, 22, BLUE)
    marker(pixels, 21, 21, RED)
    return pixels


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(pixels):
    rows = b""
    for row in pixels:
        packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2))
        rows += b"\x00" + packed
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0)
    palette = b"".join(bytes(colour) for colour in PALETTE)
    alpha = bytes([0] + [255] * (len(PALETTE) - 1))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette)
            + chunk(b"tRNS", alpha) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    with open("resources/tallyra.png", "wb") as out:
        out.write(png(draw()))
