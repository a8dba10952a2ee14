#!/usr/bin/env python3
"""Screen grabs of the X server (`xwd -root -silent`) for the Standalone scripts.

  xwd_to_png.py SCREEN.xwd OUT.png X Y W H   crops the area to a PNG
  xwd_to_png.py --colours SCREEN.xwd OUT.png X Y W H   the same, and prints how many colours the area holds
  xwd_to_png.py --pixel SCREEN.xwd X Y       prints the pixel's colour as rrggbb
  xwd_to_png.py --changed A.xwd B.xwd X Y W H   prints how many pixels of the area differ between two grabs
"""
import struct
import sys
import zlib

HEADER_FIELDS = 25


class Screen:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = struct.unpack(">%dI" % HEADER_FIELDS, data[: 4 * HEADER_FIELDS])
        (header_size, version, pixmap_format, _depth, self.width, self.height, _xoffset, byte_order, _unit,
         _bit_order, _pad, bits_per_pixel, self.bytes_per_line, _visual, red_mask, green_mask, blue_mask,
         _bits_per_rgb, _entries, ncolours) = fields[:20]
        if version != 7 or pixmap_format != 2:
            raise ValueError("not a ZPixmap XWD file (version %d, format %d)" % (version, pixmap_format))
        if bits_per_pixel not in (24, 32):
            raise ValueError("unsupported %d bits per pixel" % bits_per_pixel)
        self.pixel_bytes = bits_per_pixel // 8
        self.little = byte_order == 0
        self.masks = (red_mask, green_mask, blue_mask)
        self.pixels = data[header_size + 12 * ncolours:]
        if len(self.pixels) < self.bytes_per_line * self.height:
            raise ValueError("XWD file is truncated")

    def _channel_bytes(self):
        # The byte index within a pixel of each 8-bit mask.
        order = []
        for mask in self.masks:
            shift = (mask & -mask).bit_length() - 1
            if mask >> shift != 0xFF or shift % 8 != 0:
                return None
            index = shift // 8
            order.append(index if self.little else self.pixel_bytes - 1 - index)
        return order

    def _pixel(self, row, x):
        raw = row[x * self.pixel_bytes:(x + 1) * self.pixel_bytes]
        value = int.from_bytes(raw, "little" if self.little else "big")
        out = []
        for mask in self.masks:
            shift = (mask & -mask).bit_length() - 1
            top = mask >> shift
            out.append(((value & mask) >> shift) * 255 // top)
        return bytes(out)

    def rgb_row(self, y, x0, w):
        row = self.pixels[y * self.bytes_per_line:(y + 1) * self.bytes_per_line]
        part = row[x0 * self.pixel_bytes:(x0 + w) * self.pixel_bytes]
        order = self._channel_bytes()
        if order is None:
            return b"".join(self._pixel(row, x) for x in range(x0, x0 + w))
        out = bytearray(3 * w)
        for channel, index in enumerate(order):
            out[channel::3] = part[index::self.pixel_bytes]
        return bytes(out)


def write_png(path, width, height, rows):
    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    count_colours = len(argv) > 1 and argv[1] == "--colours"
    if count_colours:
        argv = argv[:1] + argv[2:]
    if len(argv) == 5 and argv[1] == "--pixel":
        screen = Screen(argv[2])
        x, y = int(argv[3]), int(argv[4])
        if not (0 <= x < screen.width and 0 <= y < screen.height):
            print("outside the screen", file=sys.stderr)
            return 1
        print(screen.rgb_row(y, x, 1).hex())
        return 0
    if len(argv) == 8 and argv[1] == "--changed":
        a, b = Screen(argv[2]), Screen(argv[3])
        x, y, w, h = (int(v) for v in argv[4:8])
        if (a.width, a.height) != (b.width, b.height) or x < 0 or y < 0 or x + w > a.width or y + h > a.height:
            print("the area lies outside the grabs", file=sys.stderr)
            return 1
        changed = 0
        for row in range(y, y + h):
            ra, rb = a.rgb_row(row, x, w), b.rgb_row(row, x, w)
            changed += sum(ra[i:i + 3] != rb[i:i + 3] for i in range(0, 3 * w, 3))
        print(changed)
        return 0
    if len(argv) == 7:
        screen = Screen(argv[1])
        x, y, w, h = (int(v) for v in argv[3:7])
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(screen.width, x + w), min(screen.height, y + h)
        if x1 <= x0 or y1 <= y0:
            print("the area lies outside the screen", file=sys.stderr)
            return 1
        rows = [screen.rgb_row(row, x0, x1 - x0) for row in range(y0, y1)]
        write_png(argv[2], x1 - x0, y1 - y0, rows)
        if count_colours:
            print(len({row[i:i + 3] for row in rows for i in range(0, len(row), 3)}))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
