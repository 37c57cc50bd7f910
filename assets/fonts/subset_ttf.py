#!/usr/bin/env python3
"""Cuts a TrueType font (glyf outlines) down to the glyphs of the given characters.

    subset_ttf.py SOURCE.ttf OUTPUT.ttf CHARACTERS_FILE

CHARACTERS_FILE is UTF-8 text; every character in it is kept (.notdef always). The result
holds the tables a font reader needs to draw text: head, hhea, maxp, hmtx, cmap, loca, glyf,
plus OS/2, name and a version 3 post table. Hinting (instructions, cvt, fpgm, prep) and
layout tables are dropped: the game draws its glyphs unhinted and without kerning.
"""
import struct
import sys

KEEP_AS_IS = ("OS/2",)
NAME_IDS = range(7)   # copyright, family, style, unique id, full name, version, PostScript name


def read_tables(data):
    count = struct.unpack_from(">H", data, 4)[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        tables[tag.decode("latin-1")] = data[offset:offset + length]
    return tables


def read_cmap(cmap):
    """Code point -> glyph id from the best Unicode subtable (format 12, else format 4)."""
    count = struct.unpack_from(">H", cmap, 2)[0]
    subtables = {}
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
        subtables[(platform, encoding)] = offset
    mapping = {}
    for key in ((3, 10), (0, 4), (3, 1), (0, 3)):
        if key not in subtables:
            continue
        at = subtables[key]
        fmt = struct.unpack_from(">H", cmap, at)[0]
        if fmt == 12:
            groups = struct.unpack_from(">I", cmap, at + 12)[0]
            for g in range(groups):
                start, end, glyph = struct.unpack_from(">III", cmap, at + 16 + 12 * g)
                for cp in range(start, end + 1):
                    mapping[cp] = glyph + cp - start
            return mapping
        if fmt == 4:
            segs = struct.unpack_from(">H", cmap, at + 6)[0] // 2
            ends = at + 14
            starts = ends + 2 * segs + 2
            deltas = starts + 2 * segs
            ranges = deltas + 2 * segs
            for s in range(segs):
                end = struct.unpack_from(">H", cmap, ends + 2 * s)[0]
                start = struct.unpack_from(">H", cmap, starts + 2 * s)[0]
                delta = struct.unpack_from(">h", cmap, deltas + 2 * s)[0]
                range_offset = struct.unpack_from(">H", cmap, ranges + 2 * s)[0]
                for cp in range(start, end + 1):
                    if cp == 0xFFFF:
                        continue
                    if range_offset == 0:
                        glyph = (cp + delta) & 0xFFFF
                    else:
                        where = ranges + 2 * s + range_offset + 2 * (cp - start)
                        glyph = struct.unpack_from(">H", cmap, where)[0]
                        glyph = (glyph + delta) & 0xFFFF if glyph else 0
                    if glyph:
                        mapping[cp] = glyph
            return mapping
    raise SystemExit("subset_ttf: no Unicode cmap subtable")


def glyph_records(tables):
    head, maxp = tables["head"], tables["maxp"]
    long_loca = struct.unpack_from(">h", head, 50)[0] == 1
    count = struct.unpack_from(">H", maxp, 4)[0]
    loca = tables["loca"]
    if long_loca:
        offsets = struct.unpack_from(">%dI" % (count + 1), loca)
    else:
        offsets = [2 * o for o in struct.unpack_from(">%dH" % (count + 1), loca)]
    glyf = tables["glyf"]
    return [glyf[offsets[i]:offsets[i + 1]] for i in range(count)]


# Composite glyph component flags.
ARG_WORDS, HAVE_SCALE, MORE, HAVE_XY_SCALE, HAVE_2X2, HAVE_INSTRUCTIONS = 0x1, 0x8, 0x20, 0x40, 0x80, 0x100


def components(glyph):
    """(offset of the glyph index, glyph index) of each component, and the end of the records."""
    found = []
    at = 10
    while True:
        flags, index = struct.unpack_from(">HH", glyph, at)
        found.append((at + 2, index))
        at += 4 + (4 if flags & ARG_WORDS else 2)
        if flags & HAVE_SCALE:
            at += 2
        elif flags & HAVE_XY_SCALE:
            at += 4
        elif flags & HAVE_2X2:
            at += 8
        if not flags & MORE:
            return found, at, flags


def strip_instructions(glyph):
    if not glyph:
        return glyph
    contours = struct.unpack_from(">h", glyph, 0)[0]
    if contours >= 0:
        at = 10 + 2 * contours
        length = struct.unpack_from(">H", glyph, at)[0]
        return glyph[:at] + b"\0\0" + glyph[at + 2 + length:]
    found, end, last_flags = components(glyph)
    if not last_flags & HAVE_INSTRUCTIONS:
        return glyph
    out = bytearray(glyph[:end])
    flags_at = found[-1][0] - 2
    struct.pack_into(">H", out, flags_at, last_flags & ~HAVE_INSTRUCTIONS)
    return bytes(out)


def trim_names(name):
    """The name table with only the NAME_IDS records (the licence text is the long part)."""
    count, storage = struct.unpack_from(">HH", name, 2)
    records, strings = [], b""
    for i in range(count):
        platform, encoding, language, name_id, length, offset = struct.unpack_from(">6H", name, 6 + 12 * i)
        if name_id in NAME_IDS:
            records.append(struct.pack(">6H", platform, encoding, language, name_id, length, len(strings)))
            strings += name[storage + offset:storage + offset + length]
    return struct.pack(">HHH", 0, len(records), 6 + 12 * len(records)) + b"".join(records) + strings


def build_cmap(mapping):
    """A format 4 subtable (Basic Multilingual Plane), one segment per run of code points."""
    runs = []
    for cp in sorted(c for c in mapping if c < 0xFFFF):
        glyph = mapping[cp]
        if runs and runs[-1][1] == cp - 1 and runs[-1][2] + (cp - runs[-1][0]) == glyph:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp, glyph])
    runs.append([0xFFFF, 0xFFFF, 0x10000])   # the closing segment: idDelta 1 maps it to 0
    segs = len(runs)
    power = 1
    while power * 2 <= segs:
        power *= 2
    ends = b"".join(struct.pack(">H", r[1]) for r in runs)
    starts = b"".join(struct.pack(">H", r[0]) for r in runs)
    deltas = b"".join(struct.pack(">H", (r[2] - r[0]) & 0xFFFF) for r in runs)
    ranges = b"\0\0" * segs
    body = struct.pack(">HHHH", 2 * segs, 2 * power, power.bit_length() - 1, 2 * segs - 2 * power)
    body += ends + b"\0\0" + starts + deltas + ranges
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def write_font(tables):
    tags = sorted(tables)
    power = 1
    while power * 2 <= len(tags):
        power *= 2
    header = struct.pack(">IHHHH", 0x00010000, len(tags), 16 * power, power.bit_length() - 1,
                         16 * len(tags) - 16 * power)
    offset = 12 + 16 * len(tags)
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag.encode("latin-1"), checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    head_at = 12 + 16 * len(tags) + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[:tags.index("head")])
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def subset(source, characters):
    tables = read_tables(source)
    mapping = read_cmap(tables["cmap"])
    glyphs = glyph_records(tables)
    wanted = {0}
    for ch in characters:
        if ord(ch) in mapping:
            wanted.add(mapping[ord(ch)])
    pending = list(wanted)
    while pending:   # components of composite glyphs
        glyph = glyphs[pending.pop()]
        if glyph and struct.unpack_from(">h", glyph, 0)[0] < 0:
            for _, index in components(glyph)[0]:
                if index not in wanted:
                    wanted.add(index)
                    pending.append(index)
    order = sorted(wanted)
    new_id = {old: new for new, old in enumerate(order)}

    hhea = tables["hhea"]
    metrics_count = struct.unpack_from(">H", hhea, 34)[0]
    hmtx = tables["hmtx"]
    def metric(gid):
        if gid < metrics_count:
            return struct.unpack_from(">Hh", hmtx, 4 * gid)
        advance = struct.unpack_from(">H", hmtx, 4 * (metrics_count - 1))[0]
        return advance, struct.unpack_from(">h", hmtx, 4 * metrics_count + 2 * (gid - metrics_count))[0]

    glyf, loca, hmtx_out = b"", [], b""
    for old in order:
        glyph = bytearray(strip_instructions(glyphs[old]))
        if glyph and struct.unpack_from(">h", glyph, 0)[0] < 0:
            for at, index in components(glyph)[0]:
                struct.pack_into(">H", glyph, at, new_id[index])
        loca.append(len(glyf))
        glyf += bytes(glyph) + b"\0" * (-len(glyph) % 4)
        hmtx_out += struct.pack(">Hh", *metric(old))
    loca.append(len(glyf))

    out = {tag: tables[tag] for tag in KEEP_AS_IS if tag in tables}
    out["name"] = trim_names(tables["name"])
    head = bytearray(tables["head"])
    struct.pack_into(">I", head, 8, 0)      # checksum adjustment, set when written
    struct.pack_into(">h", head, 50, 1)     # long loca offsets
    out["head"] = bytes(head)
    hhea = bytearray(hhea)
    struct.pack_into(">H", hhea, 34, len(order))
    out["hhea"] = bytes(hhea)
    maxp = bytearray(tables["maxp"])
    struct.pack_into(">H", maxp, 4, len(order))
    out["maxp"] = bytes(maxp)
    out["hmtx"] = hmtx_out
    out["glyf"] = glyf
    out["loca"] = struct.pack(">%dI" % len(loca), *loca)
    out["cmap"] = build_cmap({ord(ch): new_id[mapping[ord(ch)]] for ch in set(characters) if ord(ch) in mapping})
    post = bytearray(tables["post"][:32])
    struct.pack_into(">I", post, 0, 0x00030000)
    out["post"] = bytes(post)
    missing = sorted({ch for ch in characters if ord(ch) not in mapping and ch not in "\n\r\t"})
    return write_font(out), len(order), missing


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__.strip().splitlines()[2].strip())
    with open(sys.argv[1], "rb") as f:
        source = f.read()
    with open(sys.argv[3], encoding="utf-8") as f:
        characters = f.read()
    font, count, missing = subset(source, characters)
    with open(sys.argv[2], "wb") as f:
        f.write(font)
    note = f", left to the other face: {''.join(missing)}" if missing else ""
    print(f"subset_ttf: {sys.argv[2]}: {count} glyphs, {len(font)} bytes{note}")


if __name__ == "__main__":
    main()
