#!/usr/bin/env python3
"""Writes assets/picture/contact.png, the picture of the audition window.

The picture is a QR code of the program's name, drawn in ink on white and
centred on a 578 x 575 canvas, stored as 8-bit RGB, not interlaced, with
sRGB, gAMA and pHYs chunks. The PNG is assembled here chunk by chunk so that
nothing time- or tool-dependent (tIME, tEXt) gets in: running the script
twice gives the same bytes. Needs python3 and qrencode.

    python3 tools/make-picture.py [output.png]
"""
import pathlib
import struct
import subprocess
import sys
import zlib

TEXT = "Kestrava"
WIDTH, HEIGHT = 578, 575
PAPER = (255, 255, 255)
INK = (24, 40, 72)


def qr_modules(text):
    """The QR matrix as rows of booleans (True = dark), without quiet zone."""
    art = subprocess.run(
        ["qrencode", "-t", "ASCII", "-m", "0", "-l", "M", "-o", "-", text],
        check=True, capture_output=True, text=True).stdout
    rows = [line for line in art.splitlines() if line]
    # qrencode draws each module two characters wide.
    return [[line[i] == "#" for i in range(0, len(line), 2)] for line in rows]


def raster(modules):
    size = len(modules)
    # Leave at least four modules of quiet zone on the shorter side.
    module = min(WIDTH, HEIGHT) // (size + 8)
    left = (WIDTH - size * module) // 2
    top = (HEIGHT - size * module) // 2
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        my = (y - top) // module
        for x in range(WIDTH):
            mx = (x - left) // module
            dark = 0 <= my < size and 0 <= mx < size and modules[my][mx]
            row += bytes(INK if dark else PAPER)
        rows.append(bytes(row))
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(rows):
    ihdr = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    srgb = bytes([0])  # perceptual rendering intent
    gama = struct.pack(">I", 45455)  # 1/2.2, as sRGB files carry it
    phys = struct.pack(">IIB", 3780, 3780, 1)  # 96 dpi, in pixels per metre
    raw = b"".join(b"\x00" + row for row in rows)  # filter type None on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"sRGB", srgb)
            + chunk(b"gAMA", gama) + chunk(b"pHYs", phys)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "assets/picture/contact.png"
    out.write_bytes(png(raster(qr_modules(TEXT))))


if __name__ == "__main__":
    main()
