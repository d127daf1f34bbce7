#!/usr/bin/env python3
"""Before/after sheets of the places where the pictures were redrawn to fit the layout.

Each place is a level walkthrough (tests/levels/*.tcs) cut after a line, optionally with a move
split so the tool is seen while held, and a screenshot. Every place is shot twice: with the
pictures of BEFORE_PACK in front of the pack (`--assets`) and with the built pack alone. The
sheets go to docs/images/art_fit_<level>.png, two places a row, each before | after.

usage: scripts/art_fit_sheets.py BEFORE_PACK [OUTDIR]
BEFORE_PACK holds the old pictures, e.g. from `git archive main assets | tar -x -C D` and
`D/assets/pictures/build.sh BEFORE_PACK`.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOL = os.environ.get("TINYCLINIC", os.path.join(ROOT, "build/default/platform/desktop/tinyclinic"))
FONT = subprocess.run(["fc-match", "-f", "%{file}", "Liberation Sans"], capture_output=True,
                      text=True).stdout or "DejaVu-Sans"

FULL = (0, 0, 768, 1024)

# (sheet, label, walkthrough, cut after the first line matching, {line: replacement}, extra lines,
#  crop x, y, w, h in screen pixels from the top left)
PLACES = [
    ("7_knee_surgery", "1 first view: the boy inside his frame", "knee_surgery",
     r"^wait 1\.2\s+# the first hints", {}, [], FULL),
    ("7_knee_surgery", "2 stethoscope held, finger at (432, 480)", "knee_surgery",
     r"^move 432 849 20", {"move 432 849 20": "move 432 480 10"}, [], FULL),
    ("7_knee_surgery", "2 stethoscope settled, heartbeat playing", "knee_surgery",
     r"^move 432 849 20", {}, ["wait 0.6"], FULL),
    ("7_knee_surgery", "2 mask held, finger at (395, 700)", "knee_surgery",
     r"^move 395 960 20", {"move 395 960 20": "move 395 700 12"}, [], FULL),
    ("7_knee_surgery", "2 mask settled, breathing playing", "knee_surgery",
     r"^move 395 960 20", {}, ["wait 0.6"], FULL),
    ("7_knee_surgery", "7 muscle retractor set aside (steps 9 to 13)", "knee_surgery",
     r"^# 10 drill the lower end", {}, [], (0, 0, 768, 560)),
    ("3_foot_surgery", "4 holders' hooks on the opened cut", "foot_surgery",
     r"^# 10 screwdriver", {}, [], (100, 100, 620, 600)),
    ("3_foot_surgery", "5 screwdriver on the top screws", "foot_surgery",
     r"^move 542 910 10", {}, [], (0, 0, 768, 640)),
    ("3_foot_surgery", "5 stapler's jaw on its staple point", "foot_surgery",
     r"^move 494 764 10", {}, [], (200, 100, 460, 420)),
    ("3_foot_surgery", "3 final band-aid over the stitched cut", "foot_surgery",
     None, {}, [], (150, 100, 520, 640)),
    ("2_leg_nail", "3 band-aids over the cuts and the big toe", "leg_nail",
     None, {}, [], (130, 100, 500, 600)),
    ("2_leg_nail", "7 loose bone pieces on the x-ray", "leg_nail",
     r"^# 9 the bone pieces", {}, [], FULL),
    ("2_leg_nail", "7 the bone pieces in place", "leg_nail",
     r"^# 10 screws", {}, [], FULL),
    ("4_leg_doctor", "4 skin holder's hooks on the opened wound", "leg_doctor",
     r"^# 10 laser", {}, [], (150, 100, 480, 620)),
    ("4_leg_doctor", "4 rod holes on the screws", "leg_doctor",
     r"^# 14 a tap", {}, [], (150, 100, 480, 620)),
    ("4_leg_doctor", "6 finished plaster, the band-aid from the hand", "leg_doctor",
     None, {}, [], (150, 100, 480, 620)),
    ("5_arm_doctor", "6 band-aid on the tray", "arm_doctor",
     r"^# 14 the bandage over the arm", {}, [], (0, 560, 768, 464)),
    ("5_arm_doctor", "6 finished band-aid on the forearm", "arm_doctor",
     None, {}, [], (0, 560, 768, 464)),
    ("6_hand_doctor", "3 hand front: the band-aid below the last staple", "hand_doctor",
     None, {}, [], (270, 100, 460, 560)),
    ("1_leg_palm", "6 band-aid on the tray", "leg_palm",
     r"^# 12 the final band-aids", {}, [], (0, 720, 768, 304)),
    ("1_leg_palm", "3 final band-aids over the stapled cuts", "leg_palm",
     None, {}, [], (20, 200, 420, 560)),
    # Shell screens: a short script of their own instead of a walkthrough, and a window size.
    ("0_shell", "7 title plate", {"script": "start title\nwait 3", "window": "768x1024"},
     None, {}, [], (0, 0, 768, 440)),
    ("0_shell", "7 exit popup on a 390 px wide phone (3:4 canvas)",
     {"script": "ads none\nstart level 1\nwait 2.5\ntap 60 964\nwait 1", "window": "390x520"},
     None, {}, [], (0, 260, 390, 260)),
]


def script_for(walkthrough, cut, replace, extra, shot):
    if isinstance(walkthrough, dict):
        return walkthrough["script"] + "\n" + "\n".join(extra + ["shot " + shot, ""])
    lines = open(os.path.join(ROOT, "tests/levels", walkthrough + "_walkthrough.tcs")).read()
    out = []
    for line in lines.splitlines():
        bare = line.split("#")[0].strip() if not line.startswith("#") else line
        out.append(replace.get(bare, line))
        if cut and re.search(cut, line):
            break
    return "\n".join(out + extra + ["shot " + shot, ""])


def shoot(script, assets=None, window="768x1024"):
    with tempfile.NamedTemporaryFile("w", suffix=".tcs", delete=False) as f:
        f.write(script)
    cmd = [TOOL, "--headless", "--window", window, "--script", f.name, "--log", os.devnull]
    if assets:
        cmd[1:1] = ["--assets", assets]
    subprocess.run(cmd, check=True)
    os.unlink(f.name)


def main():
    before_pack = sys.argv[1]
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs/images")
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="art_fit_")
    rows = {}
    for n, (sheet, label, walk, cut, replace, extra, (x, y, w, h)) in enumerate(PLACES):
        pair = []
        for which, assets in (("before", before_pack), ("after", None)):
            raw = os.path.join(work, f"{n}_{which}_raw.png")
            window = walk.get("window", "768x1024") if isinstance(walk, dict) else "768x1024"
            shoot(script_for(walk, cut, replace, extra, raw), assets, window)
            tile = os.path.join(work, f"{n}_{which}.png")
            subprocess.run(["convert", raw, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-resize",
                            "x420" if h > 300 else "x300", tile], check=True)
            pair.append(tile)
        rows.setdefault(sheet, []).append((label, pair))
    for sheet, places in rows.items():
        args = []
        for label, (before, after) in places:
            args += ["-label", f"{label}: before", before, "-label", "after", after]
        target = os.path.join(out_dir, f"art_fit_{sheet}.png")
        subprocess.run(["montage", *args, "-font", FONT, "-pointsize", "13", "-tile", "4x",
                        "-geometry", "+8+8", "-depth", "8", target], check=True)
        if shutil.which("pngquant"):  # a palette keeps the sheets small in the repository
            subprocess.run(["pngquant", "--force", "--ext", ".png", "--quality", "70-95", target],
                           check=True)
        print(target)


if __name__ == "__main__":
    main()
