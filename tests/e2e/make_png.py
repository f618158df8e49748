# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT

"""Writes the big pictures the tests give the game, in a second or so each.
    make_png.py huge W H OUT.png      a valid PNG of W x H black pixels, 16-bit grey,
                                      whose image data unpacks to 2*W*H bytes: a file
                                      of under 2 MB that decodes to gigabytes
    make_png.py gradient W H OUT.png  8-bit RGB, sky blue at the top to navy at the bottom"""
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write(out, width, height, depth, colour_type, data):
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)))
        f.write(chunk(b"IDAT", data))
        f.write(chunk(b"IEND", b""))


def huge(width, height):
    # A full flush forgets all that came before, so every block of the same rows
    # compresses to the same bytes: one block is compressed, and repeated.
    block = bytes(2 * width + 1) * 100  # each row: filter byte 0, then black
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(block) + packer.flush(zlib.Z_FULL_FLUSH)
    rest = bytes(2 * width + 1) * (height % 100)
    checksum = 1
    for _ in range(height // 100):
        checksum = zlib.adler32(block, checksum)
    checksum = zlib.adler32(rest, checksum)
    tail = packer.compress(rest) + packer.flush()
    return b"\x78\xda" + packed * (height // 100) + tail + struct.pack(">I", checksum)


def gradient(width, height):
    top, bottom = (0x87, 0xCE, 0xEB), (0x00, 0x00, 0x80)
    packer = zlib.compressobj(6)
    data = []
    for y in range(height):
        f = y / max(height - 1, 1)
        pixel = bytes(round(a + (b - a) * f) for a, b in zip(top, bottom))
        data.append(packer.compress(b"\0" + pixel * width))
    data.append(packer.flush())
    return b"".join(data)


kind, width, height, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
if kind == "huge":
    write(out, width, height, 16, 0, huge(width, height))
else:
    write(out, width, height, 8, 2, gradient(width, height))
