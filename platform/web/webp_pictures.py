#!/usr/bin/env python3
"""The web bundles' pictures: each pack picture as lossy WebP (alpha kept losslessly, colour under
transparent pixels kept as it is) at the lowest quality that keeps the pack's PSNR floor against
the rendered picture, or the pack's own PNG where no WebP that keeps it is smaller.

  webp_pictures.py PACKDIR PICTURESDIR CACHEDIR

PICTURESDIR holds the rendered pictures the pack's were made from (a missing one: the pack's
PNG stands in). Writes CACHEDIR/<name>.<source hash>.<quality>.webp (kept across runs and
builds: a picture is encoded again only when its source changed) and prints a JSON object
{name: [file, quality, dB]} for the pictures a WebP replaces; the others are not listed. Needs
cwebp (Debian's webp) and PIL.
"""
import hashlib
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets'))
from atlas import PSNR_FLOOR, psnr  # noqa: E402  the pack's own floor and measure

# Qualities tried, lowest first (cwebp -q); the first that keeps the floor is taken. Below 50 most
# of the flat pictures still keep it, but their outlines ring visibly on a contact sheet.
QUALITIES = [50, 60, 70, 80, 88, 94]
CWEBP = ['cwebp', '-quiet', '-m', '6', '-sharp_yuv', '-exact', '-metadata', 'none']


def encode(src, out, quality):
    if not os.path.exists(out):
        subprocess.run(CWEBP + ['-q', str(quality), src, '-o', out + '.part'], check=True)
        os.replace(out + '.part', out)
    return out


def choose(pack, pictures, cache, name):
    """(file, quality, dB) of the smallest WebP that keeps the floor and beats the PNG, or None."""
    png = os.path.join(pack, name)
    src = os.path.join(pictures, name)
    if not os.path.exists(src):
        src = png
    with open(src, 'rb') as f:
        digest = hashlib.sha256(f.read() + ' '.join(CWEBP).encode()).hexdigest()[:12]
    with Image.open(src) as im:
        want = im.convert('RGBA')
    stem = os.path.join(cache, f'{name[:-len(".png")]}.{digest}')
    for q in QUALITIES:
        out = encode(src, f'{stem}.{q}.webp', q)
        if os.path.getsize(out) >= os.path.getsize(png):
            return None  # higher qualities are larger still
        with Image.open(out) as im:
            got = im.convert('RGBA')
        if got.size != want.size:
            raise SystemExit(f'webp_pictures: {out} came out {got.size}, not {want.size}')
        quality = psnr(want, got)
        if quality >= PSNR_FLOOR:
            return [out, q, round(quality, 1)]
    return None


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    pack, pictures, cache = sys.argv[1:]
    os.makedirs(cache, exist_ok=True)
    names = sorted(n for n in os.listdir(pack) if n.endswith('.png'))
    with ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        chosen = list(pool.map(lambda n: choose(pack, pictures, cache, n), names))
    json.dump({n: c for n, c in zip(names, chosen) if c}, sys.stdout, indent=0, sort_keys=True)


if __name__ == '__main__':
    main()
