"""The PNG file the picture scripts write: 8-bit RGBA, no interlace, each
scanline given with its filter byte, compressed at level 9. Plain Python, so
a picture is drawn again byte for byte wherever the scripts run."""
import struct
import zlib


def rgba_png(width, height, raw):
    """The PNG file of a width x height picture whose scanlines, each a filter
    byte and then 4 bytes a pixel, are `raw`."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
