#!/usr/bin/env python3
"""Draws the program icon DEFAULT_ICON: a 32 x 32 stopwatch, 16 colours.

Writes assets/icon/DEFAULT_ICON.png, a 4-bit palette PNG with a transparent
background. Only the standard library is used, so the output is the same on
every machine; run it again after changing the drawing and commit the result.
"""
import math
import pathlib
import struct
import zlib

SIZE = 32
# The 16-colour palette; index 0 is the transparent background.
PALETTE = [
    (0, 0, 0), (0, 0, 0), (128, 0, 0), (0, 128, 0),
    (0, 0, 128), (128, 128, 0), (0, 128, 128), (128, 128, 128),
    (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT, BLACK, DARK_RED, GREY, SILVER, RED, WHITE = 0, 1, 2, 7, 8, 9, 15

CENTRE_X, CENTRE_Y, RADIUS = 15.5, 17.5, 13.0


def draw():
    pixels = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def put(x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            pixels[y][x] = colour

    # Crown and its two side buttons.
    for y in range(1, 4):
        for x in range(13, 19):
            put(x, y, GREY if y == 1 else SILVER)
    for x, y in ((7, 5), (8, 5), (7, 6), (24, 5), (23, 5), (24, 6)):
        put(x, y, GREY)
    # Case: a dark rim around a white face.
    for y in range(SIZE):
        for x in range(SIZE):
            distance = math.hypot(x - CENTRE_X, y - CENTRE_Y)
            if distance <= RADIUS - 2.0:
                put(x, y, WHITE)
            elif distance <= RADIUS - 0.8:
                put(x, y, SILVER)
            elif distance <= RADIUS + 0.5:
                put(x, y, BLACK)
    # Twelve marks, the quarters longer.
    for hour in range(12):
        angle = hour * math.pi / 6
        inner = 7.5 if hour % 3 == 0 else 9.0
        for step in range(int(inner * 4), 41):
            r = step / 4
            put(round(CENTRE_X + r * math.sin(angle)), round(CENTRE_Y - r * math.cos(angle)), BLACK)
    # Hands: a long red one towards ten past, a short dark one towards twelve.
    for step in range(0, 37):
        r = step / 4
        put(round(CENTRE_X + r * math.sin(math.pi / 3)), round(CENTRE_Y - r * math.cos(math.pi / 3)), RED)
    for step in range(0, 25):
        r = step / 4
        put(round(CENTRE_X), round(CENTRE_Y - r), DARK_RED)
    put(round(CENTRE_X), round(CENTRE_Y), BLACK)
    return pixels


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(pixels):
    rows = b""
    for row in pixels:
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2))
        rows += b"\x00" + packed
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0)
    palette = b"".join(bytes(colour) for colour in PALETTE)
    transparency = bytes([0] + [255] * (len(PALETTE) - 1))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette) +
            chunk(b"tRNS", transparency) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def main():
    target = pathlib.Path(__file__).resolve().parent.parent / "assets" / "icon" / "DEFAULT_ICON.png"
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(encode(draw()))
    print(target)


if __name__ == "__main__":
    main()
