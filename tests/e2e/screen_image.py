"""An RGB picture taken from the screen, with the comparisons the tests make."""
import struct
import zlib


class ScreenImage:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # rows top first, 3 bytes per pixel

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, width, height):
        rows = []
        for row in range(y, y + height):
            start = (row * self.width + x) * 3
            rows.append(self.rgb[start:start + width * 3])
        return ScreenImage(width, height, b"".join(rows))

    def row(self, y):
        return self.rgb[y * self.width * 3:(y + 1) * self.width * 3]

    def distinct_colours(self, limit=64):
        seen = set()
        for i in range(0, len(self.rgb), 3):
            seen.add(self.rgb[i:i + 3])
            if len(seen) >= limit:
                break
        return len(seen)

    def differing_pixels(self, other, tolerance=0):
        """How many pixels differ by more than `tolerance` in some channel."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError("pictures of different sizes")
        if self.rgb == other.rgb:
            return 0
        count = 0
        a, b = self.rgb, other.rgb
        for i in range(0, len(a), 3):
            if a[i:i + 3] != b[i:i + 3] and (
                    abs(a[i] - b[i]) > tolerance or abs(a[i + 1] - b[i + 1]) > tolerance
                    or abs(a[i + 2] - b[i + 2]) > tolerance):
                count += 1
        return count

    def __eq__(self, other):
        return (isinstance(other, ScreenImage) and self.width == other.width
                and self.height == other.height and self.rgb == other.rgb)

    def __hash__(self):
        return hash(self.rgb)

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.row(y) for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
