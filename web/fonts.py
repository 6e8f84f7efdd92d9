#!/usr/bin/env python3
"""Cuts the game's two faces down to the characters its texts use.

Usage: fonts.py SOURCE_DIR OUT_DIR

The characters are every one in the game's sources (its texts are written
there) and printable ASCII (numbers, the debug log). The pop face keeps its
name. The plain gothic's licence asks that a changed font carry neither the
original's name nor its file name, so the cut gothic is renamed.

Only Python's standard library is needed. Glyph ids stay as they were: a
glyph that is not used keeps its id with an empty outline, so the tables
that name glyphs by id (the substitutions and positionings) stay true
without being rewritten; the price is the few bytes each glyph still takes
in the tables of where outlines start (loca) and of widths (hmtx). The glyphs kept are those of
the characters, .notdef, every glyph a substitution can turn them into (the
page's own text in the pop face gets its "fi" ligature, as before) and the
parts of composite glyphs.
"""
import os
import struct
import sys

POP = "/usr/share/fonts/truetype/rocknroll/RocknRollOne-Regular.ttf"
GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
GOTHIC_NAME = "Zanverk Gothic"

# Tables copied as they are. The others are rebuilt below or left out: DSIG
# signs the original bytes; hdmx and LTSH hold figures of the glyphs emptied;
# the vertical metrics (vhea, vmtx), with nothing set vertically, would only
# add two bytes or more for each of the thousands of glyphs.
KEPT_AS_IS = {b"BASE", b"GDEF", b"GPOS", b"GSUB", b"OS/2", b"cvt ", b"fpgm", b"gasp",
              b"kern", b"maxp", b"prep"}


def game_characters(source_dir):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.add("\u3000")  # the full-width space of the loading text
    for root, _, files in os.walk(source_dir):
        if os.sep + "platform" in root:
            continue
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    chars.update(ch for ch in f.read() if ord(ch) >= 0x80)
    return "".join(sorted(chars))


def u16(data, at):
    return struct.unpack_from(">H", data, at)[0]


def u32(data, at):
    return struct.unpack_from(">I", data, at)[0]


def read_tables(data):
    if u32(data, 0) != 0x00010000:
        raise ValueError("not a TrueType font with glyph outlines")
    tables = {}
    for i in range(u16(data, 4)):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        tables[tag] = data[offset:offset + length]
    return tables


# --- characters to glyphs -------------------------------------------------


def read_cmap(cmap):
    """{code point: glyph id} from the font's Unicode subtable: the full
    repertoire's (format 12) if it has one, else the BMP's (format 4)."""
    found = {}
    for i in range(u16(cmap, 2)):
        platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
        if (platform, encoding) in ((3, 10), (0, 4), (0, 6)) and u16(cmap, offset) == 12:
            found[12] = offset
        elif (platform, encoding) in ((3, 1), (0, 3)) and u16(cmap, offset) == 4:
            found[4] = offset
    mapping = {}
    if 12 in found:
        at = found[12]
        for g in range(u32(cmap, at + 12)):
            first, last, glyph = struct.unpack_from(">III", cmap, at + 16 + 12 * g)
            for c in range(first, last + 1):
                mapping[c] = glyph + c - first
    elif 4 in found:
        at = found[4]
        segs = u16(cmap, at + 6) // 2
        ends, starts = at + 14, at + 16 + 2 * segs
        deltas, ranges = starts + 2 * segs, starts + 4 * segs
        for s in range(segs):
            end, start = u16(cmap, ends + 2 * s), u16(cmap, starts + 2 * s)
            delta, range_offset = u16(cmap, deltas + 2 * s), u16(cmap, ranges + 2 * s)
            for c in range(start, min(end, 0xFFFE) + 1):
                if range_offset:
                    glyph = u16(cmap, ranges + 2 * s + range_offset + 2 * (c - start))
                    glyph = (glyph + delta) & 0xFFFF if glyph else 0
                else:
                    glyph = (c + delta) & 0xFFFF
                if glyph:
                    mapping[c] = glyph
    else:
        raise ValueError("no Unicode character map")
    return mapping


def cmap_format4(pairs):
    """A format 4 subtable for sorted (code point, glyph id) pairs of the BMP:
    a segment per run of consecutive code points, its glyphs by a delta when
    they run on too, else from the glyph array."""
    runs = []
    for code, glyph in pairs:
        if runs and runs[-1][-1][0] == code - 1:
            runs[-1].append((code, glyph))
        else:
            runs.append([(code, glyph)])
    runs.append([(0xFFFF, 0)])  # the closing segment, mapping to .notdef
    n = len(runs)
    ends, starts, deltas, range_offsets, array = [], [], [], [], []
    for s, run in enumerate(runs):
        starts.append(run[0][0])
        ends.append(run[-1][0])
        if all(g - c == run[0][1] - run[0][0] for c, g in run):
            deltas.append((run[0][1] - run[0][0]) & 0xFFFF)
            range_offsets.append(0)
        else:
            deltas.append(0)
            # From this segment's own entry to its first glyph in the array.
            range_offsets.append(2 * (n - s + len(array)))
            array.extend(g for _, g in run)
    search = 1
    while search * 2 <= n:
        search *= 2
    body = struct.pack(f">HHHH{n}HH{n}H{n}H{n}H{len(array)}H", 2 * n, 2 * search,
                       search.bit_length() - 1, 2 * n - 2 * search, *ends, 0, *starts,
                       *deltas, *range_offsets, *array)
    return struct.pack(">HHH", 4, 6 + len(body), 0) + body


def cmap_format12(pairs):
    groups = []
    for code, glyph in pairs:
        if groups and groups[-1][1] == code - 1 and groups[-1][2] + code - groups[-1][0] == glyph:
            groups[-1][1] = code
        else:
            groups.append([code, code, glyph])
    body = b"".join(struct.pack(">III", *g) for g in groups)
    return struct.pack(">HHIII", 12, 0, 16 + len(body), 0, len(groups)) + body


def build_cmap(mapping):
    """The BMP's subtable, and the full repertoire's only if a character lies
    beyond; each is listed for Unicode and for Windows."""
    pairs = sorted(mapping.items())
    subtables = [((0, 3), (3, 1), cmap_format4([p for p in pairs if p[0] < 0xFFFF]))]
    if pairs and pairs[-1][0] > 0xFFFF:
        subtables.append(((0, 4), (3, 10), cmap_format12(pairs)))
    records, bodies = [], b""
    at = 4 + 8 * 2 * len(subtables)
    for first, second, body in subtables:
        records += [(*first, at + len(bodies)), (*second, at + len(bodies))]
        bodies += body
    records.sort()
    return (struct.pack(">HH", 0, len(records)) +
            b"".join(struct.pack(">HHI", *r) for r in records) + bodies)


# --- which glyphs stay ----------------------------------------------------


def coverage(table, at):
    """The glyph ids of a coverage table, in coverage index order."""
    if u16(table, at) == 1:
        return [u16(table, at + 4 + 2 * i) for i in range(u16(table, at + 2))]
    glyphs = []
    for i in range(u16(table, at + 2)):
        start, end, _ = struct.unpack_from(">HHH", table, at + 4 + 6 * i)
        glyphs.extend(range(start, end + 1))
    return glyphs


def substitutions(gsub):
    """Every (glyphs in, glyphs out) a substitution lookup can make, whatever
    feature or context applies it: contextual lookups only call the others,
    which are all listed here."""
    rules = []
    lookups = u16(gsub, 8)
    for i in range(u16(gsub, lookups)):
        lookup = lookups + u16(gsub, lookups + 2 + 2 * i)
        kind = u16(gsub, lookup)
        for j in range(u16(gsub, lookup + 4)):
            sub, sub_kind = lookup + u16(gsub, lookup + 6 + 2 * j), kind
            if sub_kind == 7:  # an extension: the real subtable lies further on
                sub_kind = u16(gsub, sub + 2)
                sub += u32(gsub, sub + 4)
            rules.extend(subtable_rules(gsub, sub, sub_kind))
    return rules


def subtable_rules(t, at, kind):
    fmt = u16(t, at)
    if kind == 1:
        cov = coverage(t, at + u16(t, at + 2))
        if fmt == 1:
            delta = u16(t, at + 4)
            return [((g,), ((g + delta) & 0xFFFF,)) for g in cov]
        return [((g,), (u16(t, at + 6 + 2 * k),)) for k, g in enumerate(cov)]
    if kind in (2, 3):  # a sequence, or a set of alternates
        cov = coverage(t, at + u16(t, at + 2))
        rules = []
        for k, g in enumerate(cov):
            seq = at + u16(t, at + 6 + 2 * k)
            rules.append(((g,), tuple(u16(t, seq + 2 + 2 * m) for m in range(u16(t, seq)))))
        return rules
    if kind == 4:
        cov = coverage(t, at + u16(t, at + 2))
        rules = []
        for k, g in enumerate(cov):
            ligs = at + u16(t, at + 6 + 2 * k)
            for m in range(u16(t, ligs)):
                lig = ligs + u16(t, ligs + 2 + 2 * m)
                parts = tuple(u16(t, lig + 4 + 2 * p) for p in range(u16(t, lig + 2) - 1))
                rules.append(((g,) + parts, (u16(t, lig),)))
        return rules
    if kind == 8:  # reverse chaining: its substitutes follow both context lists
        cov = coverage(t, at + u16(t, at + 2))
        back = at + 4
        ahead = back + 2 + 2 * u16(t, back)
        subs = ahead + 2 + 2 * u16(t, ahead)
        return [((g,), (u16(t, subs + 2 + 2 * k),)) for k, g in enumerate(cov)]
    return []


def glyph_data(tables):
    long_loca = u16(tables[b"head"], 50) == 1
    loca, glyf = tables[b"loca"], tables[b"glyf"]
    count = u16(tables[b"maxp"], 4)
    if long_loca:
        offsets = struct.unpack_from(f">{count + 1}I", loca)
    else:
        offsets = [2 * o for o in struct.unpack_from(f">{count + 1}H", loca)]
    return [glyf[offsets[g]:offsets[g + 1]] for g in range(count)]


def components(glyph):
    """The glyph ids a composite glyph is made of."""
    if len(glyph) < 10 or struct.unpack_from(">h", glyph)[0] >= 0:
        return []
    parts, at = [], 10
    while True:
        flags, part = struct.unpack_from(">HH", glyph, at)
        parts.append(part)
        at += 4 + (4 if flags & 0x0001 else 2)  # the arguments: words or bytes
        at += 8 if flags & 0x0080 else 4 if flags & 0x0040 else 2 if flags & 0x0008 else 0
        if not flags & 0x0020:
            return parts


def kept_glyphs(tables, glyphs, mapping):
    kept = {0} | set(mapping.values())
    rules = substitutions(tables[b"GSUB"]) if b"GSUB" in tables else []
    while True:
        grown = set(kept)
        for before, after in rules:
            if all(g in grown for g in before):
                grown.update(g for g in after if g < len(glyphs))
        for g in list(grown):
            grown.update(components(glyphs[g]))
        if grown == kept:
            return kept
        kept = grown


# --- the tables rebuilt ---------------------------------------------------


def build_glyf_loca(glyphs, kept):
    data, offsets = bytearray(), []
    for g, glyph in enumerate(glyphs):
        offsets.append(len(data))
        if g in kept:
            data += glyph + bytes(-len(glyph) % 4)
    offsets.append(len(data))
    if offsets[-1] <= 0x1FFFE:
        return bytes(data), struct.pack(f">{len(offsets)}H", *(o // 2 for o in offsets)), 0
    return bytes(data), struct.pack(f">{len(offsets)}I", *offsets), 1


def build_metrics(table, long_count, count, kept):
    """hmtx, with its count of full entries. An emptied glyph takes
    the advance the table ends on and a bearing of 0, so that a long tail of
    them needs only the bearing each."""
    metrics = []
    for g in range(count):
        if g < long_count:
            metrics.append(struct.unpack_from(">Hh", table, 4 * g))
        else:
            bearing = struct.unpack_from(">h", table, 4 * long_count + 2 * (g - long_count))[0]
            metrics.append((metrics[-1][0], bearing))
    last = metrics[max(kept)][0]
    metrics = [m if g in kept else (last, 0) for g, m in enumerate(metrics)]
    long_count = count
    while long_count > 1 and metrics[long_count - 2][0] == last:
        long_count -= 1
    out = b"".join(struct.pack(">Hh", *m) for m in metrics[:long_count])
    out += b"".join(struct.pack(">h", m[1]) for m in metrics[long_count:])
    return out, long_count


def build_name(name, rename):
    """The name table with the font's names replaced (when renamed). Records
    stay as they are, in their order; only the strings change."""
    if u16(name, 0) != 0:
        raise ValueError("a name table with language tags, which is not read here")
    count, strings = u16(name, 2), u16(name, 4)
    records, pool = [], b""
    for i in range(count):
        platform, encoding, language, name_id, length, offset = struct.unpack_from(
            ">HHHHHH", name, 6 + 12 * i)
        text = name[strings + offset:strings + offset + length]
        if rename and name_id in (1, 4, 16, 18, 21, 3, 6, 20):
            new = rename if name_id in (1, 4, 16, 18, 21) else rename.replace(" ", "")
            if platform in (0, 3):
                text = new.encode("utf-16-be")
            elif platform == 1:
                text = new.encode("mac_roman")
            else:
                raise ValueError(f"a name on platform {platform}, which is not renamed here")
        at = pool.find(text)
        if at < 0 or not text:
            at = len(pool)
            pool += text
        records.append(struct.pack(">HHHHHH", platform, encoding, language, name_id,
                                   len(text), at))
    return struct.pack(">HHH", 0, count, 6 + 12 * count) + b"".join(records) + pool


def checksum(data):
    data += bytes(-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def write_font(tables):
    tags = sorted(tables)
    n = len(tags)
    search = 1
    while search * 2 <= n:
        search *= 2
    header = struct.pack(">IHHHH", 0x00010000, n, 16 * search, search.bit_length() - 1,
                         16 * n - 16 * search)
    directory, body = b"", b""
    at = 12 + 16 * n
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), at + len(body), len(data))
        body += data + bytes(-len(data) % 4)
    font = bytearray(header + directory + body)
    head_at = u32(font, 12 + 16 * tags.index(b"head") + 8)
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def cut(src, dst, text, rename=None):
    with open(src, "rb") as f:
        tables = read_tables(f.read())
    mapping = read_cmap(tables[b"cmap"])
    mapping = {ord(c): mapping[ord(c)] for c in text if ord(c) in mapping}
    glyphs = glyph_data(tables)
    kept = kept_glyphs(tables, glyphs, mapping)
    out = {tag: data for tag, data in tables.items() if tag in KEPT_AS_IS}
    out[b"glyf"], out[b"loca"], long_loca = build_glyf_loca(glyphs, kept)
    out[b"cmap"] = build_cmap(mapping)
    out[b"name"] = build_name(tables[b"name"], rename)
    # Glyph names are left out: nothing reads them.
    out[b"post"] = struct.pack(">I", 0x00030000) + tables[b"post"][4:32]

    head = bytearray(tables[b"head"])
    struct.pack_into(">I", head, 8, 0)  # checkSumAdjustment: set once all is written
    struct.pack_into(">h", head, 50, long_loca)
    out[b"head"] = bytes(head)

    out[b"hmtx"], long_count = build_metrics(tables[b"hmtx"], u16(tables[b"hhea"], 34),
                                             len(glyphs), kept)
    out[b"hhea"] = tables[b"hhea"][:34] + struct.pack(">H", long_count)

    if b"OS/2" in out:
        codes = sorted(mapping)
        os2 = bytearray(out[b"OS/2"])
        struct.pack_into(">HH", os2, 64, min(codes[0], 0xFFFF), min(codes[-1], 0xFFFF))
        out[b"OS/2"] = bytes(os2)

    with open(dst, "wb") as f:
        f.write(write_font(out))


def main():
    source_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    text = game_characters(source_dir)
    cut(POP, os.path.join(out_dir, "pop.ttf"), text)
    cut(GOTHIC, os.path.join(out_dir, "gothic.ttf"), text, rename=GOTHIC_NAME)


if __name__ == "__main__":
    main()
