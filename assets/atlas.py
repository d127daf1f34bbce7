#!/usr/bin/env python3
"""Atlas pages of the asset pack: the pictures of each scene group packed onto shared pages, so
that a scene draws from a few textures instead of one per picture.

  atlas.py PICTURES_TSV SRCDIR PACKDIR

SRCDIR holds the rendered pictures (one PNG per name). Writes into PACKDIR:
  atlas-<set>-<n>.png     pages of at most 2048 x 2048 pixels, RGBA; the set is the scene group,
                          or "<group>-<scene>" for a level whose scenes need a page each
  atlas.tsv               name, page, x, y, w, h, left, top, width, height per picture and
                          page: the picture's visible part (x, y, w, h on the page, top-left
                          origin) and where that part sits in the whole picture (left, top;
                          full size width x height). A shared picture has a row on the shell
                          page and one on each level page that copies it.
Large opaque pictures (backgrounds) stay single files, written without an alpha channel (the
engine keeps them in a 24-bit texture), and are quantised on their own. Every picture is trimmed to its visible part plus one
transparent pixel and extruded by EXTRUDE pixels (edge pixels repeated) so that linear filtering
never samples a neighbour. Pages and single files are quantised with pngquant (one palette per
file) unless a picture on them would fall below PSNR_FLOOR (dB, over grey and over its alpha):
a soft gradient shows speckles below about 32 dB; a page's 256 colours rarely serve all of its
pictures that well, so most pages stay lossless. A group is rebuilt only when one of its
pictures, the table or this script changed.
"""
import hashlib
import json
import os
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
# pngquant settings tried in turn (dithered, then plain); a page that fails all stays lossless
QUANTISERS = [['--quality', '0-100', '--speed', '3'],
              ['--quality', '0-100', '--speed', '3', '--nofs']]


def read_scenes(table):
    """Picture name -> its scenes, in table order."""
    out = {}
    with open(table, encoding='utf-8') as f:
        for line in f.read().split('\n')[1:]:
            if line.strip():
                fields = line.split('\t')
                out[fields[0]] = [s for s in fields[3].split(',') if s]
    return out


def members(table, sizes):
    """Group -> {picture: the group's scenes that show it}. A group holds its own pictures and,
    for a level group, a copy of every shared picture its scenes show (the panel, hints, tools
    of several levels), so that a level scene draws from its own pages alone. Full-screen
    overlays of the panel (the exit dimmer) stay on the shell pages only."""
    home = groups.picture_groups(table)
    scenes = read_scenes(table)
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


def extrude(page, im, x, y):
    """Pastes im at (x, y) and repeats its edge pixels EXTRUDE times around it."""
    w, h = im.size
    page.paste(im, (x, y))
    for i in range(1, EXTRUDE + 1):
        page.paste(im.crop((0, 0, w, 1)), (x, y - i))
        page.paste(im.crop((0, h - 1, w, h)), (x, y + h - 1 + i))
    for i in range(1, EXTRUDE + 1):
        page.paste(page.crop((x, y - EXTRUDE, x + 1, y + h + EXTRUDE)), (x - i, y - EXTRUDE))
        page.paste(page.crop((x + w - 1, y - EXTRUDE, x + w, y + h + EXTRUDE)),
                   (x + w - 1 + i, y - EXTRUDE))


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


def quantise(path, rects):
    """Replaces the page at path by the smallest pngquant copy that keeps every rect at
    PSNR_FLOOR or better. Returns (what was used, worst PSNR of the pictures)."""
    original = Image.open(path).convert('RGBA')
    best, best_size, best_worst = None, os.path.getsize(path), None
    with tempfile.TemporaryDirectory() as tmp:
        for n, args in enumerate(QUANTISERS):
            out = os.path.join(tmp, f'q{n}.png')
            r = subprocess.run(['pngquant', *args, '--strip', '--output', out, '--', path],
                               capture_output=True)
            if r.returncode != 0:
                continue
            q = Image.open(out).convert('RGBA')
            worst = min((psnr(original.crop(box), q.crop(box)) for box in rects), default=99.0)
            if best_worst is None or worst > best_worst:
                best_worst = worst
            if worst >= PSNR_FLOOR and os.path.getsize(out) < best_size:
                best, best_size = out, os.path.getsize(out)
        if best:
            os.replace(best, path)
            return ' '.join(QUANTISERS[int(os.path.basename(best)[1:-4])][4:]) or 'dithered', best_worst
    return None, best_worst


def page_set(group, scenes, cut):
    """The page sets of a group: the whole group when it fits one page, else one set per scene
    (each with its own copy of what it shares), so that every scene draws from one page.
    Returns [(set name, pictures)]."""
    items = sorted(cut, key=lambda n: -cut[n][0].height)
    _, pages = pack_shelves([(n, cut[n][0].width + 2 * EXTRUDE, cut[n][0].height + 2 * EXTRUDE)
                             for n in items])
    order = list(dict.fromkeys(s for n in sorted(scenes) for s in sorted(scenes[n])))
    if len(pages) == 1 or group in ('splash', 'shell') or len(order) == 1:
        return [(group, items)]
    return [(f'{group}-{scene}', [n for n in items if scene in scenes[n]]) for scene in order]


def build_group(group, scenes, home, src, pack):
    """Writes the group's pages and single files; returns (index rows, files, report)."""
    rows, singles, cut, jobs = [], [], {}, []
    for name in sorted(scenes):
        with Image.open(os.path.join(src, name)) as im:
            rgba = im.convert('RGBA')
        if rgba.getchannel('A').getextrema()[0] == 255 and rgba.width * rgba.height >= OPAQUE_MIN_AREA:
            if home[name] == group:  # a single file lives in its own group only
                singles.append(name)
                rgba.convert('RGB').save(os.path.join(pack, name), optimize=True)
                jobs.append((os.path.join(pack, name), [(0, 0, rgba.width, rgba.height)], rgba.size))
            continue
        box = trimmed(rgba)
        cut[name] = (rgba.crop(box), box, rgba.size)
    for set_name, names in page_set(group, scenes, {n: cut[n] for n in cut}):
        placed, sizes = pack_shelves(
            [(n, cut[n][0].width + 2 * EXTRUDE, cut[n][0].height + 2 * EXTRUDE) for n in names])
        pages = [Image.new('RGBA', size, (0, 0, 0, 0)) for size in sizes]
        rects = [[] for _ in sizes]
        for page, x, y, name in placed:
            im, box, full = cut[name]
            px, py = x + EXTRUDE, y + EXTRUDE
            extrude(pages[page], im, px, py)
            rects[page].append((px, py, px + im.width, py + im.height))
            rows.append((name, f'atlas-{set_name}-{page}.png', px, py, im.width, im.height,
                         box[0], box[1], full[0], full[1]))
        for n, page in enumerate(pages):
            path = os.path.join(pack, f'atlas-{set_name}-{n}.png')
            page.save(path, compress_level=6)
            jobs.append((path, rects[n], page.size))
    report = []
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for (path, _, size), (used, worst) in zip(jobs, pool.map(lambda j: quantise(j[0], j[1]), jobs)):
            worst = f'{worst:.1f}' if worst is not None else '-'
            report.append(f'{os.path.basename(path)} {size[0]}x{size[1]} '
                          f'{os.path.getsize(path) // 1024} KB '
                          + (f'pngquant {used} (worst picture {worst} dB)' if used else
                             f'lossless (quantised, its worst picture would be {worst} dB)'))
    files = sorted({r[1] for r in rows} | set(singles))
    return rows, files, report


def signature(paths):
    h = hashlib.sha1()
    for p in paths:
        st = os.stat(p)
        h.update(f'{os.path.basename(p)} {st.st_size} {st.st_mtime_ns}\n'.encode())
    return h.hexdigest()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    table, src, pack = sys.argv[1:]
    sizes = {}
    for name in groups.picture_groups(table):
        with Image.open(os.path.join(src, name)) as im:
            sizes[name] = im.width * im.height
    by_group = members(table, sizes)
    home = groups.picture_groups(table)
    state_path = os.path.join(src, '.atlas-state.json')
    try:
        state = json.load(open(state_path, encoding='utf-8'))
    except (OSError, ValueError):
        state = {}
    script = [os.path.abspath(__file__), os.path.abspath(table)]
    rows, built = [], []
    for group in groups.ORDER:
        names = by_group.get(group, {})
        if not names:
            continue
        sig = signature(script + [os.path.join(src, n) for n in sorted(names)])
        old = state.get(group)
        outputs_there = old and all(os.path.exists(os.path.join(pack, f)) for f in old['files'])
        if old and old['sig'] == sig and outputs_there:
            rows += [tuple(r) for r in old['rows']]
            continue
        group_rows, files, report = build_group(group, names, home, src, pack)
        # Pages of this group that the new packing no longer needs.
        for stale in (old or {}).get('files', []):
            if stale not in files and stale.startswith('atlas-'):
                try:
                    os.remove(os.path.join(pack, stale))
                except OSError:
                    pass
        state[group] = {'sig': sig, 'rows': group_rows, 'files': files}
        rows += group_rows
        built += report
    # Loose copies of atlas pictures left by an older pack would be bundled twice.
    for r in rows:
        loose = os.path.join(pack, r[0])
        if os.path.exists(loose):
            os.remove(loose)
    text = 'name\tpage\tx\ty\tw\th\tleft\ttop\twidth\theight\n' + ''.join(
        '\t'.join(str(f) for f in r) + '\n' for r in sorted(rows))
    dest = os.path.join(pack, 'atlas.tsv')
    if not (os.path.exists(dest) and open(dest, encoding='utf-8').read() == text):
        with open(dest + '.tmp', 'w', encoding='utf-8') as f:
            f.write(text)
        os.replace(dest + '.tmp', dest)
    with open(state_path + '.tmp', 'w', encoding='utf-8') as f:
        json.dump(state, f)
    os.replace(state_path + '.tmp', state_path)
    if built:
        print('atlas: ' + '\n       '.join(built))
    else:
        print('atlas: up to date')


if __name__ == '__main__':
    main()
