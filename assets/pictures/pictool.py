#!/usr/bin/env python3
"""Helper of build.sh: lists the pictures to render and checks the rendered pack.

  pictool.py jobs TABLE SVGDIR OUTDIR TMPDIR   write placeholder SVGs for rows without a source
                                               into TMPDIR and print the stale render jobs,
                                               NUL-separated: source, width, height, output
  pictool.py check TABLE SVGDIR OUTDIR          check every listed PNG exists at its table size,
                                               print the ten largest pictures and the texture
                                               memory per scene; exit 1 on any failure
"""
import os
import struct
import sys
from xml.sax.saxutils import escape

# Decoded texture budget of one scene, in bytes (RGBA8).
SCENE_BUDGET = 48 * 1024 * 1024
# Scenes that also load the shared play pictures (panel, popup, hints, tray, icon frame, probe).
LEVEL_SCENES = ['legpalm', 'legnail', 'footsurgery', 'legdoctor', 'armdoctor', 'handback',
                'handfront', 'kneeview1', 'kneeview2', 'kneesurgery']
SHELL_SCENES = ['splash', 'title', 'levels', 'loading']
SCENE_COLOURS = {
    'splash': '#ffb74d', 'title': '#4fc3f7', 'levels': '#81c784', 'loading': '#ba68c8',
    'play': '#90a4ae', 'legpalm': '#f48fb1', 'legnail': '#ffcc80', 'footsurgery': '#80deea',
    'legdoctor': '#c5e1a5', 'armdoctor': '#9fa8da', 'handback': '#ffab91',
    'handfront': '#ce93d8', 'kneeview1': '#a5d6a7', 'kneeview2': '#fff59d',
    'kneesurgery': '#b0bec5',
}


class Row:
    def __init__(self, line_no, fields):
        self.line_no = line_no
        self.name, w, h, scenes, self.description = fields
        self.width, self.height = int(w), int(h)
        self.scenes = [s for s in scenes.split(',') if s]


def read_table(path):
    rows, seen = [], set()
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    if not lines or lines[0].split('\t')[:4] != ['name', 'width', 'height', 'scene']:
        sys.exit(f'{path}:1: header must be: name, width, height, scene, description')
    for no, line in enumerate(lines[1:], 2):
        if not line.strip():
            continue
        fields = line.split('\t')
        if len(fields) != 5:
            sys.exit(f'{path}:{no}: expected 5 tab-separated fields, found {len(fields)}')
        try:
            row = Row(no, fields)
        except ValueError:
            sys.exit(f'{path}:{no}: width and height must be integers')
        if not row.name.endswith('.png') or '/' in row.name:
            sys.exit(f'{path}:{no}: "{row.name}" is not a plain .png name')
        if row.name in seen:
            sys.exit(f'{path}:{no}: "{row.name}" is listed twice')
        if not (0 < row.width <= 4096 and 0 < row.height <= 4096):
            sys.exit(f'{path}:{no}: size {row.width} x {row.height} out of range')
        seen.add(row.name)
        rows.append(row)
    return rows


def source_of(svgdir, name):
    return os.path.join(svgdir, name[:-len('.png')] + '.svg')


def newer(path, *others):
    """True when path exists and is newer than every existing file in others."""
    try:
        t = os.path.getmtime(path)
    except OSError:
        return False
    return all(t > os.path.getmtime(o) for o in others if os.path.exists(o))


def placeholder_svg(row):
    """A rounded shape in the scene's colour with the picture's name on it."""
    w, h = row.width, row.height
    fill = SCENE_COLOURS.get(row.scenes[0] if row.scenes else '', '#e0e0e0')
    stroke = max(1, min(w, h) // 40)
    radius = min(w, h) / 6
    label = row.name[:-len('.png')]
    # break the name at underscores into lines that fit the width
    parts, lines, cur = label.replace('_', '_\u200b').split('\u200b'), [], ''
    size = max(6, min(h / 6, 28))
    max_chars = max(4, int(w / (size * 0.6)))
    for p in parts:
        if cur and len(cur) + len(p) > max_chars:
            lines.append(cur)
            cur = p
        else:
            cur += p
    lines.append(cur)
    longest = max(len(x) for x in lines)
    size = max(4, min(size, (w - 2 * stroke - 4) / (0.6 * longest), (h - 8) / (1.25 * len(lines))))
    top = h / 2 - (len(lines) - 1) * size * 0.625
    text = ''.join(
        f'<text x="{w / 2}" y="{top + i * size * 1.25 + size * 0.35:.1f}">{escape(t)}</text>'
        for i, t in enumerate(lines))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">'
            f'<rect x="{stroke / 2}" y="{stroke / 2}" width="{w - stroke}" height="{h - stroke}" '
            f'rx="{radius:.1f}" fill="{fill}" fill-opacity="0.85" stroke="#37474f" '
            f'stroke-opacity="0.6" stroke-width="{stroke}"/>'
            f'<g font-family="Liberation Sans" font-weight="bold" font-size="{size:.1f}" '
            f'fill="#263238" text-anchor="middle">{text}</g></svg>\n')


def cmd_jobs(table, svgdir, outdir, tmpdir):
    rows = read_table(table)
    me = os.path.abspath(__file__)
    out = sys.stdout.buffer
    for row in rows:
        dst = os.path.join(outdir, row.name)
        src = source_of(svgdir, row.name)
        if os.path.exists(src):
            if newer(dst, src, table):
                continue
        else:
            if newer(dst, table, me):
                continue
            src = os.path.join(tmpdir, row.name[:-len('.png')] + '.svg')
            with open(src, 'w', encoding='utf-8') as f:
                f.write(placeholder_svg(row))
        for field in (src, str(row.width), str(row.height), dst):
            out.write(field.encode() + b'\0')
    known = {r.name[:-len('.png')] + '.svg' for r in rows}
    if os.path.isdir(svgdir):
        for f in sorted(os.listdir(svgdir)):
            if f.endswith('.svg') and f not in known:
                print(f'pictures: warning: {f} has no row in the table; not rendered',
                      file=sys.stderr)


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
        return None
    return struct.unpack('>II', head[16:24])


def mib(n):
    return f'{n / (1024 * 1024):6.2f} MB'


def cmd_check(table, svgdir, outdir):
    rows = read_table(table)
    errors = []
    for row in rows:
        path = os.path.join(outdir, row.name)
        if not os.path.exists(path):
            errors.append(f'{row.name}: missing from {outdir}')
            continue
        size = png_size(path)
        if size is None:
            errors.append(f'{row.name}: not a PNG file')
        elif size != (row.width, row.height):
            errors.append(f'{row.name}: PNG is {size[0]} x {size[1]}, '
                          f'table line {row.line_no} says {row.width} x {row.height}')
    bytes_of = {r.name: r.width * r.height * 4 for r in rows}
    print('pictures: ten largest (decoded RGBA):')
    for r in sorted(rows, key=lambda r: -bytes_of[r.name])[:10]:
        print(f'  {mib(bytes_of[r.name])}  {r.width:4d} x {r.height:<4d}  {r.name}')
    play = sum(bytes_of[r.name] for r in rows if 'play' in r.scenes)
    print('pictures: texture memory per scene (level scenes include the shared play pictures):')
    for scene in SHELL_SCENES + LEVEL_SCENES:
        own = [r for r in rows if scene in r.scenes]
        total = sum(bytes_of[r.name] for r in own)
        if scene in LEVEL_SCENES:
            total += sum(bytes_of[r.name] for r in rows if 'play' in r.scenes and scene not in r.scenes)
        flag = '' if total <= SCENE_BUDGET else '  OVER BUDGET'
        print(f'  {scene:12s} {mib(total)}  ({len(own)} own pictures){flag}')
        if total > SCENE_BUDGET:
            errors.append(f'scene {scene} needs {mib(total).strip()} of textures, '
                          f'over the budget of {mib(SCENE_BUDGET).strip()}')
    print(f'  {"(play)":12s} {mib(play)}  shared by every level scene')
    unknown = sorted({s for r in rows for s in r.scenes} - set(SHELL_SCENES + LEVEL_SCENES + ['play']))
    if unknown:
        errors.append('unknown scene names in the table: ' + ', '.join(unknown))
    if errors:
        for e in errors:
            print(f'pictures: error: {e}', file=sys.stderr)
        print(f'pictures: {len(errors)} error(s); the pack is incomplete', file=sys.stderr)
        return 1
    print(f'pictures: {len(rows)} pictures present at their table sizes')
    return 0


def main(argv):
    if len(argv) == 6 and argv[1] == 'jobs':
        cmd_jobs(*argv[2:])
        return 0
    if len(argv) == 5 and argv[1] == 'check':
        return cmd_check(*argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
