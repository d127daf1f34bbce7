#!/usr/bin/env python3
"""Atlas layout and pictures of the asset pack: where each picture of a scene group sits on the
group's atlas pages, so that a scene draws from a few textures instead of one per picture. The
engine composes the pages from the pictures when a scene first needs them.

  atlas.py PICTURES_TSV SRCDIR PACKDIR

SRCDIR holds the rendered pictures (one PNG per name). Writes into PACKDIR:
  <name>.png   every picture, quantised with pngquant (one palette per picture) unless that
               brings it below PSNR_FLOOR (dB, over grey and over its alpha: a soft gradient
               shows speckles below about 32 dB); large opaque pictures (backdrops) without
               an alpha channel, and not on a page (the engine keeps them in 24 bits); nor is
               the exit popup's screen-sized dimmer
  atlas.tsv    name, page, x, y, w, h, left, top, width, height, page width, page height per
               picture and page: the picture's visible part (x, y, w, h on the page, top-left
               origin; its box plus one transparent pixel) and where that part sits in the whole
               picture (left, top; full size width x height). Pages are "atlas-<set>-<n>.png",
               at most 2048 x 2048, the set being the scene group or "<group>-<scene>" for a
               level whose scenes need a page each. A shared picture has a row on the shell's
               page and one on each level page that copies it (the copy costs no bytes: the
               engine draws the same file onto both). Parts lie EXTRUDE pixels apart from each
               other and the page edge, room for the engine to repeat their edge pixels so that
               linear filtering never samples a neighbour.
Outputs newer than their source and this script are kept.
"""
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import groups  # noqa: E402

PAGE = 2048
EXTRUDE = 2
OPAQUE_MIN_AREA = 512 * 512
PSNR_FLOOR = 34.0
# pngquant settings tried in turn (plain, then dithered) until one keeps the floor
QUANTISERS = [['--quality', '0-100', '--speed', '3', '--nofs'],
              ['--quality', '0-100', '--speed', '3']]


def members(table, sizes):
    """Group -> {picture: the group's scenes that show it}. A group holds its own pictures and,
    for a level group, a copy of every shared picture its scenes show (the panel, hints, tools
    of several levels), so that a level scene draws from its own pages alone. Full-screen
    overlays of the panel (the exit dimmer) stay on the shell pages only."""
    home = groups.picture_groups(table)
    scenes = groups.picture_scenes(table)
    levels = [g for g in groups.ORDER if g.startswith('level')]
    level_scenes = {g: [s for s, sg in groups.SCENE_GROUP.items() if sg == g] for g in levels}
    out = {}
    for name, group in home.items():
        shown = set(scenes[name])
        out.setdefault(group, {})[name] = shown
        if group != 'shell' or ('play' in shown and sizes[name] >= OPAQUE_MIN_AREA):
            continue
        for level in levels:
            mine = set(level_scenes[level]) if 'play' in shown else shown & set(level_scenes[level])
            if mine:
                out.setdefault(level, {})[name] = mine
    return out


def trimmed(im):
    """The visible box of the picture grown by one pixel, within the picture."""
    box = im.getchannel('A').getbbox() or (0, 0, 1, 1)
    return (max(box[0] - 1, 0), max(box[1] - 1, 0), min(box[2] + 1, im.width),
            min(box[3] + 1, im.height))


def pack_shelves(items):
    """items: (key, w, h), w and h including the extrusion, tallest first. Puts each on the
    first shelf with room left (so small pictures fill the ends of tall shelves), else on a new
    shelf, else on a new page; returns [(page, x, y, key)] and the pages' used sizes."""
    shelves = []  # [page, y, height, used width]
    bottoms = [0]  # per page: the top of its next shelf
    placed = []
    for key, w, h in items:
        shelf = next((sh for sh in shelves if sh[2] >= h and sh[3] + w <= PAGE), None)
        if shelf is None:
            page = len(bottoms) - 1
            if bottoms[page] + h > PAGE:
                bottoms.append(0)
                page += 1
            shelf = [page, bottoms[page], h, 0]
            bottoms[page] += h
            shelves.append(shelf)
        placed.append((shelf[0], shelf[3], shelf[1], key))
        shelf[3] += w
    sizes = []
    for page, bottom in enumerate(bottoms):
        sizes.append((max(sh[3] for sh in shelves if sh[0] == page), bottom))
    return placed, sizes


def psnr(a, b):
    """Worst of the colour over grey and the alpha channel, in dB (99 when equal)."""
    worst = 99.0
    grey = Image.new('RGBA', a.size, (128, 128, 128, 255))
    pairs = [(Image.alpha_composite(grey, a).convert('RGB'),
              Image.alpha_composite(grey, b).convert('RGB')),
             (a.getchannel('A'), b.getchannel('A'))]
    for x, y in pairs:
        stat = ImageStat.Stat(ImageChops.difference(x, y))
        n = x.width * x.height
        mse = sum(s / n for s in stat.sum2) / len(stat.sum2)
        if mse > 0:
            from math import log10
            worst = min(worst, 10 * log10(255 * 255 / mse))
    return worst


def page_set(group, scenes, cut):
    """The page sets of a group: the whole group when it fits one page, else one set per scene
    (each with its own copy of what it shares), so that every scene draws from one page.
    Returns [(set name, pictures)]."""
    items = sorted(cut, key=lambda n: (-part_h(cut[n]), n))
    _, pages = pack_shelves([(n, part_w(cut[n]) + 2 * EXTRUDE, part_h(cut[n]) + 2 * EXTRUDE)
                             for n in items])
    order = list(dict.fromkeys(s for n in sorted(scenes) for s in sorted(scenes[n])))
    if len(pages) == 1 or group in ('splash', 'shell') or len(order) == 1:
        return [(group, items)]
    return [(f'{group}-{scene}', [n for n in items if scene in scenes[n]]) for scene in order]


def picture_file(src, dest):
    """Writes the pack's copy of a picture: quantised when it keeps the floor; a backdrop
    without alpha. Returns (bytes before, bytes after, what was done)."""
    with Image.open(src) as im:
        rgba = im.convert('RGBA')
    with tempfile.TemporaryDirectory() as tmp:
        base = src
        if backdrop(rgba):
            base = os.path.join(tmp, 'rgb.png')
            rgba.convert('RGB').save(base, optimize=True)
        best, best_size, worst = base, os.path.getsize(base), None
        for n, args in enumerate(QUANTISERS):
            out = os.path.join(tmp, f'q{n}.png')
            r = subprocess.run(['pngquant', *args, '--strip', '--output', out, '--', base],
                               capture_output=True)
            if r.returncode != 0:
                continue
            with Image.open(out) as q:
                quality = psnr(rgba, q.convert('RGBA'))
            worst = quality if worst is None else max(worst, quality)
            if quality >= PSNR_FLOOR:
                if os.path.getsize(out) < best_size:
                    best, best_size = out, os.path.getsize(out)
                break
        shutil.copyfile(best, dest + '.part')
        os.replace(dest + '.part', dest)
    done = 'lossless' if best == base else 'quantised'
    return os.path.getsize(src), best_size, done, worst


def backdrop(rgba):
    return rgba.getchannel('A').getextrema()[0] == 255 and rgba.width * rgba.height >= OPAQUE_MIN_AREA


def overlay(rgba):
    """A screen-sized picture of one translucency all over (a dimmer). The shell's (the exit
    popup's, over any scene) stays off the pages: it would fill half the shell's page and make
    a level that opens the popup hold that whole page; a level's own stays on its page, between
    the pictures it dims."""
    low, high = rgba.getchannel('A').getextrema()
    return rgba.width * rgba.height >= OPAQUE_MIN_AREA and low == high < 255


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    table, src, pack = sys.argv[1:]
    home = groups.picture_groups(table)
    names = sorted(home)
    script = os.path.getmtime(os.path.abspath(__file__))

    # The pack's copy of every picture, made again when its source or this script is newer.
    def stale(name):
        dest = os.path.join(pack, name)
        return not os.path.exists(dest) or os.path.getmtime(dest) < max(
            os.path.getmtime(os.path.join(src, name)), script)
    todo = [n for n in names if stale(n)]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        done = list(pool.map(lambda n: picture_file(os.path.join(src, n), os.path.join(pack, n)),
                             todo))
    if todo:
        before = sum(d[0] for d in done)
        after = sum(d[1] for d in done)
        kept = [f'{n} ({f"{d[3]:.1f} dB" if d[3] and d[3] < PSNR_FLOOR else "no smaller"})'
                for n, d in zip(todo, done) if d[2] == 'lossless']
        print(f'atlas: {len(todo)} picture(s), {before // 1024} KB -> {after // 1024} KB; '
              f'{len(kept)} kept lossless (floor {PSNR_FLOOR:.0f} dB)' +
              (': ' + ', '.join(kept) if kept else ''))

    # The layout, from the sources' visible boxes (cheap enough to make every time).
    cut, sizes = {}, {}
    for name in names:
        with Image.open(os.path.join(src, name)) as im:
            rgba = im.convert('RGBA')
        sizes[name] = rgba.width * rgba.height
        if not backdrop(rgba) and not (overlay(rgba) and home[name] == 'shell'):
            box = trimmed(rgba)
            cut[name] = (box, rgba.size)
    rows = []
    for group, scenes in members(table, sizes).items():
        parts = {n: cut[n] for n in scenes if n in cut}
        for set_name, items in page_set(group, scenes, parts):
            placed, page_sizes = pack_shelves([(n, part_w(parts[n]) + 2 * EXTRUDE,
                                                part_h(parts[n]) + 2 * EXTRUDE) for n in items])
            for page, x, y, name in placed:
                box, full = parts[name]
                pw, ph = page_sizes[page]
                rows.append((name, f'atlas-{set_name}-{page}.png', x + EXTRUDE, y + EXTRUDE,
                             part_w(parts[name]), part_h(parts[name]), box[0], box[1], full[0],
                             full[1], pw, ph))
    # Page files of an older pack would be bundled for nothing.
    for old in os.listdir(pack):
        if old.startswith('atlas-') and old.endswith('.png'):
            os.remove(os.path.join(pack, old))
    text = 'name\tpage\tx\ty\tw\th\tleft\ttop\twidth\theight\tpagewidth\tpageheight\n' + \
        ''.join('\t'.join(str(f) for f in r) + '\n' for r in sorted(rows))
    dest = os.path.join(pack, 'atlas.tsv')
    if not (os.path.exists(dest) and open(dest, encoding='utf-8').read() == text):
        with open(dest + '.tmp', 'w', encoding='utf-8') as f:
            f.write(text)
        os.replace(dest + '.tmp', dest)
        pages = sorted({(r[1], r[10], r[11]) for r in rows})
        print(f'atlas: {len(pages)} pages: ' + ', '.join(f'{p} {w}x{h}' for p, w, h in pages))


def part_w(part):
    return part[0][2] - part[0][0]


def part_h(part):
    return part[0][3] - part[0][1]


if __name__ == '__main__':
    main()
