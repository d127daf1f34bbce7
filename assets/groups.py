#!/usr/bin/env python3
"""Scene groups of the asset pack: which files each part of the game needs, in the order a child
needs them. One grouping serves the atlas pages, the browser's bundles and decoding ahead.

  groups.py PICTURES_TSV PACKDIR     writes PACKDIR/groups.tsv: "file<TAB>group" for every file
                                     of the pack, sorted by group order, then by name

Groups, in load order: splash (what the splash shows), shell (title, level selection, loading
screen, popup, panel, hints, celebrations, and whatever several levels share), level1 .. level7
(one per patient, all of its scenes), music (the background music, streamed apart). The atlas layout
"atlas.tsv" is in the splash; a level's pages are drawn from its own pictures and the shell's.
"""
import os
import sys

ORDER = ['splash', 'shell'] + [f'level{n}' for n in range(1, 8)] + ['music']

# Scene column of pictures.tsv -> group.
SCENE_GROUP = {
    'splash': 'splash',
    'title': 'shell', 'levels': 'shell', 'loading': 'shell', 'play': 'shell',
    'legpalm': 'level1', 'legnail': 'level2', 'footsurgery': 'level3', 'legdoctor': 'level4',
    'armdoctor': 'level5', 'handback': 'level6', 'handfront': 'level6',
    'kneeview1': 'level7', 'kneeview2': 'level7', 'kneesurgery': 'level7',
}

# Files that are not pictures and belong to one group; every other file goes to the shell.
OTHER_GROUP = {
    'arial.ttf': 'splash', 'LICENSE-LiberationSans.txt': 'splash',
    'Marker Felt.ttf': 'level7', 'LICENSE-ComicNeue.txt': 'level7',
    'bgsound.mp3': 'music',
    'button_sound.mp3': 'splash',  # the splash's own buttons
    # sounds that one level alone plays
    'A_Breathing.mp3': 'level7', 'A_heart_beat.mp3': 'level7', 'liquid_pour.mp3': 'level7',
    'put_sfx.mp3': 'level7',
    # where each picture sits on its group's atlas pages: needed from the first picture on
    'atlas.tsv': 'splash',
}


def picture_scenes(table):
    """Picture name -> its scenes, in table order; an unknown scene stops the build."""
    out = {}
    with open(table, encoding='utf-8') as f:
        lines = f.read().split('\n')[1:]
    for no, line in enumerate(lines, 2):
        if not line.strip():
            continue
        fields = line.split('\t')
        name, scenes = fields[0], [s for s in fields[3].split(',') if s]
        for s in scenes:
            if s not in SCENE_GROUP:
                sys.exit(f'{table}:{no}: unknown scene "{s}"')
        out[name] = scenes
    return out


def picture_groups(table):
    """Picture name -> group: its scenes' group when they all share one, else the shell."""
    out = {}
    for name, scenes in picture_scenes(table).items():
        shared = {SCENE_GROUP[s] for s in scenes}
        out[name] = shared.pop() if len(shared) == 1 else 'shell'
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    table, pack = sys.argv[1], sys.argv[2]
    pictures = picture_groups(table)
    rows = []
    for name in os.listdir(pack):
        if name.startswith('.') or name == 'groups.tsv' or not os.path.isfile(os.path.join(pack, name)):
            continue
        group = pictures.get(name) or OTHER_GROUP.get(name, 'shell')
        rows.append((ORDER.index(group), name, group))
    rows.sort()
    text = ''.join(f'{name}\t{group}\n' for _, name, group in rows)
    dest = os.path.join(pack, 'groups.tsv')
    if os.path.exists(dest) and open(dest, encoding='utf-8').read() == text:
        return
    with open(dest + '.tmp', 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(dest + '.tmp', dest)


if __name__ == '__main__':
    main()
