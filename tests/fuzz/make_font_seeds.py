#!/usr/bin/env python3
"""Writes small TrueType fonts as seeds for fuzz_font: six glyphs (simple ones with on- and
off-curve points, repeated flags, byte and word coordinates, and a composite), each seed with a
different character map format, glyph index format and kerning table, so that the fuzzer starts
from every path the font reader has.

    tests/fuzz/make_font_seeds.py tests/fuzz/corpus/font
"""
import struct
import sys


def u16(*v):
    return struct.pack('>' + 'H' * len(v), *v)


def s16(*v):
    return struct.pack('>' + 'h' * len(v), *v)


def simple(contours, bbox):
    """contours: lists of (x, y, on_curve) in absolute units."""
    ends, flags, xs, ys = [], [], b'', b''
    count, px, py = 0, 0, 0
    for c in contours:
        for x, y, on in c:
            dx, dy = x - px, y - py
            f = 1 if on else 0
            if 0 < abs(dx) < 256:
                f |= 2 | (16 if dx > 0 else 0)
                xs += bytes([abs(dx)])
            elif dx == 0:
                f |= 16
            else:
                xs += s16(dx)
            if 0 < abs(dy) < 256:
                f |= 4 | (32 if dy > 0 else 0)
                ys += bytes([abs(dy)])
            elif dy == 0:
                f |= 32
            else:
                ys += s16(dy)
            flags.append(f)
            px, py = x, y
        count += len(c)
        ends.append(count - 1)
    # Runs of equal flags use the repeat bit.
    packed, i = b'', 0
    while i < len(flags):
        j = i
        while j + 1 < len(flags) and flags[j + 1] == flags[i] and j - i < 255:
            j += 1
        if j > i:
            packed += bytes([flags[i] | 8, j - i])
        else:
            packed += bytes([flags[i]])
        i = j + 1
    body = s16(len(contours), *bbox) + u16(*ends) + u16(2) + b'\x00\x00' + packed + xs + ys
    return body + b'\x00' * (len(body) % 2)


def composite(parts, bbox):
    body = s16(-1, *bbox)
    for k, (glyph, dx, dy, scale) in enumerate(parts):
        flags = 2 | (32 if k + 1 < len(parts) else 0)
        if -128 <= dx < 128 and -128 <= dy < 128:
            args = struct.pack('>bb', dx, dy)
        else:
            flags |= 1
            args = s16(dx, dy)
        extra = b''
        if scale is not None:
            flags |= 8
            extra = s16(int(scale * 16384))
        body += u16(flags, glyph) + args + extra
    return body


GLYPHS = [
    b'',  # .notdef
    simple([[(0, 0, 1), (300, 700, 1), (600, 0, 1)], [(200, 200, 1), (300, 400, 0), (400, 200, 1)]],
           (0, 0, 600, 700)),  # A
    simple([[(0, 700, 1), (300, 0, 1), (600, 700, 1), (300, 1200, 0)]], (0, 0, 600, 1200)),  # V
    simple([[(50, 250, 0), (250, 500, 0), (450, 250, 0), (250, 0, 0)]], (50, 0, 450, 500)),  # e
    composite([(3, 0, 0, None), (5, 100, 400, 0.75)], (50, 0, 450, 700)),  # e acute
    simple([[(0, 0, 1), (100, 200, 1), (150, 180, 1)]], (0, 0, 150, 200)),  # acute
]
CODES = {0x41: 1, 0x56: 2, 0x65: 3, 0xE9: 4, 0xB4: 5}


def cmap_format4():
    segs = sorted(CODES.items()) + [(0xFFFF, 0)]
    n = len(segs)
    search = 2 * (1 << (n.bit_length() - 1))
    selector = (n.bit_length() - 1)
    ends = [c for c, _ in segs]
    starts = [c for c, _ in segs]
    deltas = [(g - c) & 0xFFFF for c, g in segs[:-1]] + [1]
    # The last real segment looks its glyph up through the id array instead of a delta.
    offsets = [0] * n
    offsets[n - 2] = 2 * (n - (n - 2))  # from its own offset entry to just past the offset list
    deltas[n - 2] = 0
    ids = u16(segs[n - 2][1])
    body = u16(n * 2, search, selector, n * 2 - search) + u16(*ends) + u16(0) + u16(*starts)
    body += u16(*deltas) + u16(*offsets) + ids
    return u16(4, 6 + len(body), 0) + body


def cmap_format12():
    groups = sorted(CODES.items())
    body = b''.join(struct.pack('>III', c, c, g) for c, g in groups)
    return u16(12, 0) + struct.pack('>III', 16 + len(body), 0, len(groups)) + body


def cmap_format6():
    first, last = 0x41, 0x65
    ids = [CODES.get(c, 0) for c in range(first, last + 1)]
    return u16(6, 10 + 2 * len(ids), 0, first, len(ids), *ids)


def cmap(subtables):
    """subtables: (platform, encoding, bytes); stb_truetype takes the last Unicode one."""
    head = u16(0, len(subtables))
    off = 4 + 8 * len(subtables)
    recs, data = b'', b''
    for platform, encoding, sub in subtables:
        recs += u16(platform, encoding) + struct.pack('>I', off + len(data))
        data += sub
    return head + recs + data


def kern_table():
    pairs = sorted([((1, 2), -80), ((2, 1), -80), ((3, 3), 10)])
    body = b''.join(u16(a, b) + s16(v) for (a, b), v in pairs)
    n = len(pairs)
    sub = u16(0, 14 + len(body), 1) + u16(n, 6 * 2, 1, 0) + body
    return u16(0, 1) + sub


def gpos_pair1():
    # Coverage format 1 of glyphs 1 and 2; pair sets with x-advance values only.
    coverage = u16(1, 2, 1, 2)
    set1 = u16(1, 2) + s16(-80)
    set2 = u16(1, 1) + s16(-70)
    head_len = 10 + 2 * 2
    table = u16(1, head_len + len(set1) + len(set2), 4, 0, 2, head_len, head_len + len(set1))
    table += set1 + set2 + coverage
    return table


def gpos_pair2():
    coverage = u16(2, 1, 1, 3, 0)  # glyphs 1 to 3, coverage index from 0
    class1 = u16(1, 1, 3, 1, 0, 1)  # glyphs 1..3 in classes 1, 0, 1
    class2 = u16(2, 1, 2, 2, 1)  # glyph 2 in class 1
    values = s16(0, 0, 0, -60)  # 2 x 2 classes
    head_len = 16
    cov_at = head_len + len(values)
    c1_at = cov_at + len(coverage)
    c2_at = c1_at + len(class1)
    table = u16(2, cov_at, 4, 0, c1_at, c2_at, 2, 2) + values + coverage + class1 + class2
    return table


def gpos(subtable):
    lookup = u16(2, 0, 1, 8) + subtable
    lookup_list = u16(1, 4) + lookup
    return u16(1, 0, 10, 10, 10) + lookup_list


def font(cmap_bytes, long_loca, kerning):
    glyf, loca = b'', []
    for g in GLYPHS:
        loca.append(len(glyf))
        glyf += g
    loca.append(len(glyf))
    loca_bytes = (struct.pack('>%dI' % len(loca), *loca) if long_loca
                  else u16(*[o // 2 for o in loca]))
    n = len(GLYPHS)
    long_metrics = 3
    hmtx = b''.join(u16(600) + s16(0) for _ in range(long_metrics)) + s16(*([0] * (n - long_metrics)))
    head = (struct.pack('>IIII', 0x10000, 0x10000, 0, 0x5F0F3CF5) + u16(0, 1000) + b'\x00' * 16 +
            s16(0, 0, 600, 1200) + u16(0, 8) + s16(2, 1 if long_loca else 0, 0))
    hhea = struct.pack('>I', 0x10000) + s16(900, -200, 100) + u16(600) + s16(0, 0, 600, 1, 0, 0) + \
        b'\x00' * 8 + s16(0) + u16(long_metrics)
    maxp = struct.pack('>I', 0x5000) + u16(n)
    tables = {'cmap': cmap_bytes, 'glyf': glyf, 'head': head, 'hhea': hhea, 'hmtx': hmtx,
              'loca': loca_bytes, 'maxp': maxp}
    tables.update(kerning)
    tags = sorted(tables)
    out_dir = struct.pack('>IHHHH', 0x10000, len(tags), 16, 0, 0)
    offset = 12 + 16 * len(tags)
    records, data = b'', b''
    for tag in tags:
        t = tables[tag]
        records += tag.encode() + struct.pack('>III', 0, offset + len(data), len(t))
        data += t + b'\x00' * (-len(t) % 4)
    return out_dir + records + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    seeds = {
        'format4_kern.ttf': font(cmap([(3, 1, cmap_format4())]), False, {'kern': kern_table()}),
        'format12_gpos1.ttf': font(cmap([(3, 1, cmap_format4()), (3, 10, cmap_format12())]), True,
                                   {'GPOS': gpos(gpos_pair1())}),
        'format6_gpos2.ttf': font(cmap([(0, 3, cmap_format6())]), False,
                                  {'GPOS': gpos(gpos_pair2())}),
    }
    for name, data in seeds.items():
        with open(out + '/' + name, 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
