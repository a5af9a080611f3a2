#!/usr/bin/env python3
"""Renders a tmux `capture-pane -p -e` of an 80x25 screen (or of SIZE) to a PNG.

The cells are drawn with a Linux console font (PSF 1 or 2, gzipped or not)
in the PC's own palette, so the picture looks as the saver looks on a
colour text screen. Only the standard library is used: the PNG is written
by hand (an indexed image of 16 colours, which packs small).

    capture_to_png.py FONT.psf[.gz] CAPTURE OUT.png [COLSxROWS]
"""

import gzip
import re
import struct
import sys
import zlib

COLUMNS, ROWS = 80, 25

# Terminal colour index 0-15 (ANSI order) as the PC showed its 16 colours.
PALETTE = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
DEFAULT_FG, DEFAULT_BG = 7, 0


def load_font(path):
    """Returns (width, height, glyph rows by code point, fallback glyph)."""
    data = open(path, "rb").read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        width, count, size, offset = 8, 512 if mode & 1 else 256, height, 4
        has_table = bool(mode & 6)
        bitmaps = data[offset:offset + count * size]
        table = data[offset + count * size:]
        glyphs = {}
        if has_table:
            index, i = 0, 0
            while index < count and i + 1 < len(table):
                (value,) = struct.unpack_from("<H", table, i)
                i += 2
                if value == 0xFFFF:
                    index += 1
                elif value != 0xFFFE:
                    glyphs.setdefault(value, index)
        else:
            glyphs = {c: c for c in range(count)}
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, header, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        bitmaps = data[header:header + count * size]
        glyphs = {}
        if flags & 1:
            table = data[header + count * size:].decode("utf-8", "replace")
            for index, entry in enumerate(table.split("\xff")[:count]):
                for ch in entry.split("\xfe")[0]:
                    glyphs.setdefault(ord(ch), index)
        else:
            glyphs = {c: c for c in range(count)}
    else:
        sys.exit(f"{path}: not a PSF font")
    row_bytes = (width + 7) // 8

    def rows(index):
        chunk = bitmaps[index * size:(index + 1) * size]
        return [int.from_bytes(chunk[r * row_bytes:(r + 1) * row_bytes], "big")
                for r in range(height)]

    cache = {}

    def glyph(codepoint):
        index = glyphs.get(codepoint, glyphs.get(ord("?"), 0))
        if index not in cache:
            cache[index] = rows(index)
        return cache[index]

    return width, height, row_bytes * 8, glyph


def parse_capture(text):
    """The screen as rows of (character, foreground, background) cells."""
    sgr = re.compile(r"\x1b\[([0-9;]*)m")
    fg, bg, bold = DEFAULT_FG, DEFAULT_BG, False
    screen = []
    for line in text.split("\n")[:ROWS]:
        cells, pos = [], 0
        while pos < len(line):
            match = sgr.match(line, pos)
            if match:
                params = [int(p) if p else 0 for p in match.group(1).split(";")]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0:
                        fg, bg, bold = DEFAULT_FG, DEFAULT_BG, False
                    elif p == 1:
                        bold = True
                    elif p == 22:
                        bold = False
                    elif 30 <= p <= 37:
                        fg = p - 30
                    elif p == 39:
                        fg = DEFAULT_FG
                    elif 40 <= p <= 47:
                        bg = p - 40
                    elif p == 49:
                        bg = DEFAULT_BG
                    elif 90 <= p <= 97:
                        fg = p - 90 + 8
                    elif 100 <= p <= 107:
                        bg = p - 100 + 8
                    elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                        if p == 38:
                            fg = params[i + 2] % 16
                        else:
                            bg = params[i + 2] % 16
                        i += 2
                    i += 1
                pos = match.end()
                continue
            # Bold on 8 colours stands for the bright half of the palette.
            shown = fg + 8 if bold and fg < 8 else fg
            cells.append((line[pos], shown, bg))
            pos += 1
        screen.append(cells[:COLUMNS])
    while len(screen) < ROWS:
        screen.append([])
    return screen


def write_png(path, width, height, pixel_rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + bytes(row) for row in pixel_rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(rgb) for rgb in PALETTE))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    global COLUMNS, ROWS
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    if len(sys.argv) == 5:
        COLUMNS, ROWS = (int(side) for side in sys.argv[4].split("x"))
    width, height, bits, glyph = load_font(sys.argv[1])
    screen = parse_capture(open(sys.argv[2], encoding="utf-8").read())
    pixel_rows = []
    for cells in screen:
        cells = cells + [(" ", DEFAULT_FG, DEFAULT_BG)] * (COLUMNS - len(cells))
        shapes = [glyph(ord(ch)) for ch, _, _ in cells]
        for y in range(height):
            row = []
            for (ch, fg, bg), shape in zip(cells, shapes):
                line = shape[y]
                row.extend(fg if line >> (bits - 1 - x) & 1 else bg for x in range(width))
            pixel_rows.append(row)
    write_png(sys.argv[3], width * COLUMNS, height * ROWS, pixel_rows)


if __name__ == "__main__":
    main()
