#!/usr/bin/env python3
"""Writes the two sample files: two builds of one small firmware image.

firmware-1.1.bin differs from firmware-1.0.bin in its version field, a checksum, a few bytes of
code, one message text, and a block appended at the end. The output is the same on every run.
"""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent


def image(version, message, patch, extra):
    body = bytearray()
    body += b"GMLN" + struct.pack("<HHI", 1, version, 0)            # header, checksum at 8
    body += bytes(range(256))                                        # a lookup table
    state = 0x1234
    code = bytearray()
    for _ in range(1600):                                            # pseudo code
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        code.append((state >> 16) & 0xFF)
    for offset, value in patch:
        code[offset] = value
    body += code
    body += message.ljust(64, b"\0")
    body += b"Copyright (c) Gemelon sample\0" + b"\xFF" * 35
    body += extra
    checksum = zlib.crc32(body) & 0xFFFFFFFF
    body[8:12] = struct.pack("<I", checksum)
    return bytes(body)


def main():
    old = image(0x0100, b"Boot loader ready.\r\n", [], b"")
    new = image(0x0101, b"Boot loader ready!\r\n", [(700, 0x90), (701, 0x90), (1203, 0xEB)],
                b"\x00\x01PATCH-1.1\x00" + bytes(range(0x20, 0x40)))
    (HERE / "firmware-1.0.bin").write_bytes(old)
    (HERE / "firmware-1.1.bin").write_bytes(new)


if __name__ == "__main__":
    main()
