#!/usr/bin/env python3
"""Writes pictures/no_video.png: the plain dark picture a seat shows before its first video frame."""
import pathlib
import struct
import zlib

WIDTH, HEIGHT = 64, 48
PIXEL = bytes([40, 44, 52, 255])  # RGBA


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main() -> None:
    rows = b"".join(b"\x00" + PIXEL * WIDTH for _ in range(HEIGHT))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    out = pathlib.Path(__file__).resolve().parent.parent / "pictures" / "no_video.png"
    out.parent.mkdir(exist_ok=True)
    out.write_bytes(png)


if __name__ == "__main__":
    main()
