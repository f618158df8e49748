# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT

"""Writes a valid PNG of W x H black pixels, 16-bit grey, whose image data unpacks to
2*W*H bytes: a file under a megabyte that decodes to gigabytes.   huge_png.py W H OUT.png"""
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


width, height, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
packer = zlib.compressobj(6)
rows = bytes(2 * width + 1) * 100  # each row: filter byte 0, then black
data = bytearray()
for _ in range(height // 100):
    data += packer.compress(rows)
data += packer.compress(bytes(2 * width + 1) * (height % 100))
data += packer.flush()
with open(out, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 16, 0, 0, 0, 0)))
    f.write(chunk(b"IDAT", bytes(data)))
    f.write(chunk(b"IEND", b""))
