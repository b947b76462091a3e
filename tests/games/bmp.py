#!/usr/bin/env python3
"""Writes small Windows BMP files for hand-made test games.

    bmp.py OUT.bmp WIDTH HEIGHT SPEC [--bits 24|32|16|8|4|1] [--core] [--top-down]

SPEC paints the picture, rows from the top:
    fill:RRGGBB                   one colour
    border:RRGGBB:RRGGBB          a one-pixel border in the first colour around the second
    disc:RRGGBB:RRGGBB            a disc of the first colour on the second
    stripes:RRGGBB:RRGGBB         vertical stripes two pixels wide
    corner:RRGGBB:RRGGBB          the second colour with the bottom-left pixel in the first

--bits 16 and 32 write bit-field masks (compression 3); 8, 4 and 1 write a colour table of
the colours used (at most 2 ** bits). --core writes the 12-byte core header (24 bits or a
colour table of 3-byte entries). The image-size field is 0 for 24 bits, so readers must
compute the pixel size from the row size.
"""
import struct
import sys


def colour(text):
    v = int(text, 16)
    return (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF


def paint(width, height, spec):
    kind, *cols = spec.split(":")
    c = [colour(x) for x in cols]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if kind == "fill":
                p = c[0]
            elif kind == "border":
                edge = x in (0, width - 1) or y in (0, height - 1)
                p = c[0] if edge else c[1]
            elif kind == "disc":
                cx, cy, r = (width - 1) / 2, (height - 1) / 2, min(width, height) / 2
                p = c[0] if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else c[1]
            elif kind == "stripes":
                p = c[(x // 2) % 2]
            elif kind == "corner":
                p = c[0] if (x, y) == (0, height - 1) else c[1]
            else:
                raise SystemExit("unknown spec " + kind)
            row.append(p)
        rows.append(row)
    return rows


def pack_row(row, bits, palette):
    if bits == 24:
        data = b"".join(bytes((b, g, r)) for r, g, b in row)
    elif bits == 32:
        data = b"".join(struct.pack("<I", r << 16 | g << 8 | b) for r, g, b in row)
    elif bits == 16:
        data = b"".join(struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                        for r, g, b in row)
    else:
        idx = [palette.index(p) for p in row]
        per = 8 // bits
        out = bytearray()
        for i in range(0, len(idx), per):
            byte = 0
            for k in range(per):
                v = idx[i + k] if i + k < len(idx) else 0
                byte |= v << (8 - bits * (k + 1))
            out.append(byte)
        data = bytes(out)
    return data + b"\0" * ((-len(data)) % 4)


def write(path, width, height, rows, bits=24, core=False, top_down=False):
    palette = []
    if bits <= 8:
        for row in rows:
            for p in row:
                if p not in palette:
                    palette.append(p)
        if len(palette) > 2 ** bits:
            raise SystemExit("too many colours for %d bits" % bits)
    order = rows if top_down else rows[::-1]
    pixels = b"".join(pack_row(r, bits, palette) for r in order)
    h = -height if top_down else height
    if core:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(bytes((b, g, r)) for r, g, b in palette)
    else:
        compression = 3 if bits in (16, 32) else 0
        image_size = 0 if bits == 24 else len(pixels)
        info = struct.pack("<IiiHHIIiiII", 40, width, h, 1, bits, compression, image_size,
                           2835, 2835, len(palette), 0)
        if compression == 3:
            masks = (0xF800, 0x07E0, 0x001F) if bits == 16 else (0xFF0000, 0xFF00, 0xFF)
            info += struct.pack("<III", *masks)
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + len(info) + len(table)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + table + pixels)


def main(argv):
    import argparse
    p = argparse.ArgumentParser(description="Writes a small BMP file.")
    p.add_argument("out")
    p.add_argument("width", type=int)
    p.add_argument("height", type=int)
    p.add_argument("spec")
    p.add_argument("--bits", type=int, default=24, choices=(1, 4, 8, 16, 24, 32))
    p.add_argument("--core", action="store_true")
    p.add_argument("--top-down", action="store_true")
    a = p.parse_args(argv)
    rows = paint(a.width, a.height, a.spec)
    write(a.out, a.width, a.height, rows, a.bits, a.core, a.top_down)


if __name__ == "__main__":
    main(sys.argv[1:])
