#!/usr/bin/env python3
"""Writes assets/fonts/ZuvoBidiMarks.ttf: a TrueType font whose only glyphs are empty (zero wide
but for the space), for the invisible direction marks and isolates (U+200E, U+200F, U+202A-U+202E,
U+2066-U+2069) that the bundled faces lack. As the themed fonts' first fallback it answers for
them at once; without it, the text engine looks for them through every system font of the
fallback list for each new font size and weight.

Standard library only; the output is the same on every run.
"""
import struct
import sys
from pathlib import Path

FAMILY = "Zuvo Bidi Marks"
STYLE = "Regular"
POSTSCRIPT = "ZuvoBidiMarks-Regular"
# Runs of characters; each character gets its own empty glyph, in this order, after .notdef. The
# space is there for the shaper, which draws every invisible character as the font's space.
RUNS = [(0x0020, 0x0020), (0x200E, 0x200F), (0x202A, 0x202E), (0x2066, 0x2069)]
SPACE_ADVANCE = 250
UNITS = 1000
ASCENT, DESCENT = 800, 200


def search_fields(count: int, unit: int) -> bytes:
    """The binary-search header of `count` records of `unit` bytes: range, selector, shift."""
    power = count.bit_length() - 1
    search = unit * (1 << power)
    return struct.pack(">HHH", search, power, unit * count - search)


def checksum(data: bytes) -> int:
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def notdef_glyph() -> bytes:
    # A small box, so that the glyph table holds one real outline.
    points = [(100, 0), (100, 500), (400, 500), (400, 0)]
    out = struct.pack(">hhhhh", 1, 100, 0, 400, 500)  # one contour and its bounds
    out += struct.pack(">H", len(points) - 1)  # end point of the contour
    out += struct.pack(">H", 0)  # no instructions
    out += bytes([0x01] * len(points))  # every point on the curve, coordinates as shorts
    previous = 0
    for x, _ in points:
        out += struct.pack(">h", x - previous)
        previous = x
    previous = 0
    for _, y in points:
        out += struct.pack(">h", y - previous)
        previous = y
    return out + b"\0" * (-len(out) % 2)


def cmap_table() -> bytes:
    segments = []
    glyph = 1
    for first, last in RUNS:
        segments.append((first, last, (glyph - first) & 0xFFFF))
        glyph += last - first + 1
    segments.append((0xFFFF, 0xFFFF, 1))
    count = len(segments)
    body = struct.pack(">H", 2 * count) + search_fields(count, 2)
    body += b"".join(struct.pack(">H", last) for _, last, _ in segments)
    body += struct.pack(">H", 0)
    body += b"".join(struct.pack(">H", first) for first, _, _ in segments)
    body += b"".join(struct.pack(">H", delta) for _, _, delta in segments)
    body += b"".join(struct.pack(">H", 0) for _ in segments)
    subtable = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable


def name_table() -> bytes:
    names = [(1, FAMILY), (2, STYLE), (3, POSTSCRIPT), (4, f"{FAMILY} {STYLE}"), (6, POSTSCRIPT)]
    records, strings = b"", b""
    for name_id, text in names:
        encoded = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def os2_table(first_char: int, last_char: int) -> bytes:
    return struct.pack(
        ">HhHHHhhhhhhhhhhh10sIIII4sHHHhhhHHIIhhHHH",
        4, 0, 400, 5, 0,  # version, average width, weight, width, embedding allowed
        650, 600, 0, 75, 650, 600, 0, 350, 50, 250,  # sub- and superscript, strikeout
        0, b"\0" * 10,  # family class, panose
        0, 0, 0, 0, b"ZUVO",  # unicode ranges, vendor
        0x40, first_char, last_char,  # regular
        ASCENT, -DESCENT, 0, ASCENT, DESCENT,
        1, 0,  # code pages: Latin 1
        500, 700, 0, 0x20, 0)


def font() -> bytes:
    glyph_count = 1 + sum(last - first + 1 for first, last in RUNS)
    notdef = notdef_glyph()
    loca = struct.pack(">H", 0) + struct.pack(">H", len(notdef) // 2) * glyph_count
    hmtx = struct.pack(">Hh", 500, 100) + struct.pack(">Hh", SPACE_ADVANCE, 0)
    hmtx += struct.pack(">Hh", 0, 0) * (glyph_count - 2)
    tables = {
        b"OS/2": os2_table(RUNS[0][0], RUNS[-1][1]),
        b"cmap": cmap_table(),
        b"glyf": notdef,
        b"head": struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5,
                             0x000B, UNITS, 0, 0, 0, 0, 500, 500, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhh8xhH", 0x00010000, ASCENT, -DESCENT, 0, 500, 0, 0,
                             400, 1, 0, 0, 0, glyph_count),
        b"hmtx": hmtx,
        b"loca": loca,
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, glyph_count, 4, 1, 0, 0, 2, 0, 0,
                             0, 0, 0, 0, 0, 0),
        b"name": name_table(),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    count = len(tags)
    header = struct.pack(">IH", 0x00010000, count) + search_fields(count, 16)
    offset = len(header) + 16 * count
    directory, data = b"", b""
    for tag in tags:
        table = tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(table), offset + len(data), len(table))
        data += table + b"\0" * (-len(table) % 4)
    whole = header + directory + data
    adjustment = (0xB1B0AFBA - checksum(whole)) & 0xFFFFFFFF
    head_at = offset + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[:tags.index(b"head")])
    return whole[:head_at + 8] + struct.pack(">I", adjustment) + whole[head_at + 12:]


def main() -> None:
    root = Path(__file__).resolve().parents[2]
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "assets/fonts/ZuvoBidiMarks.ttf"
    target.write_bytes(font())


if __name__ == "__main__":
    main()
