#!/usr/bin/env python3
"""Splits the browser program in two with binaryen's wasm-split: the first part has what the
splash runs, the second the code of the scenes after it, which the page downloads while the
splash plays and links in before any of those scenes is made.

  split_program.py --program DIR --out DIR

DIR holds tinyclinic.js and tinyclinic.wasm as linked with --profiling-funcs (the split goes
by function name); OUT gets tinyclinic.js, tinyclinic.wasm (the first part) and
tinyclinic-rest.wasm (the second), both without names. In the first part each function of the
second is a placeholder imported from "placeholder" under its table index; the second imports
what it uses of the first from "primary" (the first's exports) and, once instantiated, has put
its functions in the table in place of the placeholders.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Code no scene runs before the title: the levels and their shared play (panel, hints, particles,
# the particle files' reader and the decoder of their embedded pictures), the title, the level
# selection and the loading screen between levels. Matched against binaryen's names: demangled,
# with space, parentheses and comma written \20, \28, \29 and \2c. Only these classes' own
# functions and functions of C libraries: the optimiser folds identical functions into one under
# any one of their names, which for a template of the standard library (an allocator, a
# std::function's parts) can be one of these classes' instances standing for all of them.
SPLIT = re.compile(r"^(?:[\w:*&]+\\20)?(?:" + "|".join([
    "ArmDoctorLevelPlay", "FootSurgeryLevelPlay", "HandDoctorBackPlay", "HandDoctorFrontPlay",
    "KneeSurgeryCharView[12]", "KneeSurgeryPlay", "LegDoctorPlay", "LegNailDoctorPlay",
    "LegPalmDoctorPlay", "TreatmentLevel", "StepLevel<\\w+>", "Hint", "setting_penal", "Particle",
    "MainScreen", "LevelScreen", "Loading_AD", "eng::ParticleSystem", "eng::PlistValue",
]) + r")::|^stbi__|^eng::base64Decode\\28")
# ... but what the launch and a held scene change ask of a scene before it is made: its groups.
KEEP = re.compile(r"::sceneGroups\\28\\29")
FEATURES = ["--enable-mutable-globals"]
PARTS = ("tinyclinic.wasm", "tinyclinic-rest.wasm")
CALL = re.compile(r"\((?:call|return_call|ref\.func) \$(\S+)")


def call_graph(wasm):
    """The module's functions as binaryen names them, each with the functions it calls or takes
    the reference of, and the roots: the exported ones and those in the table."""
    text = subprocess.run(["wasm-dis", *FEATURES, wasm], check=True, capture_output=True,
                          text=True).stdout
    calls, roots, current = {}, set(), None
    for line in text.splitlines():
        if line.startswith(" (func $"):
            current = None if "(import " in line else line[len(" (func $"):].split()[0]
            if current:
                calls[current] = set()
        elif line.startswith((" (elem", " (export", " (start")):
            roots.update(m.rstrip(")") for m in re.findall(r"\$(\S+)", line))
        elif current and ("call $" in line or "ref.func $" in line):
            calls[current].update(m.rstrip(")") for m in CALL.findall(line))
    return calls, roots & calls.keys()


def second_part(calls, roots):
    """What goes to the second part: the functions SPLIT names and every function only they
    reach. Any other function that an export or the table reaches, or that one staying calls,
    stays, whatever its name: a standard library function folded under the name of a level's
    instance cannot go. A named function goes even when the first part calls it (the optimiser
    could fold one of these classes' functions with one of the splash's): the browser tests hold
    the second part back through the splash and fail on any call of it (app.js reports one)."""
    named = {f for f in calls if SPLIT.search(f) and not KEEP.search(f)}
    stays, todo = set(), [f for f in roots if f not in named]
    while todo:
        f = todo.pop()
        if f in stays or f in named or f not in calls:
            continue
        stays.add(f)
        todo.extend(calls[f])
    return [f for f in calls if f not in stays]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--program", required=True)
    p.add_argument("--out", required=True)
    o = p.parse_args()
    if not shutil.which("wasm-split") or not shutil.which("wasm-dis"):
        raise SystemExit("split_program: needs wasm-split and wasm-dis (apt-get install binaryen)")
    wasm = os.path.join(o.program, "tinyclinic.wasm")
    calls, roots = call_graph(wasm)
    split = second_part(calls, roots)
    if not split:
        raise SystemExit("split_program: no function of " + wasm + " goes to the second part")
    os.makedirs(o.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        listed = os.path.join(tmp, "split.txt")
        with open(listed, "w") as f:
            f.write("\n".join(split) + "\n")
        first, rest = (os.path.join(o.out, n + ".tmp") for n in PARTS)
        subprocess.run(["wasm-split", wasm, *FEATURES, "--split-funcs=@" + listed,
                        "-o1", first, "-o2", rest], check=True)
    for made in (first, rest):
        os.replace(made, made[:-len(".tmp")])
    shutil.copyfile(os.path.join(o.program, "tinyclinic.js"), os.path.join(o.out, "tinyclinic.js"))
    sizes = [os.path.getsize(os.path.join(o.out, n)) for n in PARTS]
    print(f"split_program: {len(split)} of {len(calls)} functions in the second part; "
          f"{sizes[0]} + {sizes[1]} bytes")


if __name__ == "__main__":
    try:
        main()
    except subprocess.CalledProcessError as e:
        sys.exit(f"split_program: {' '.join(e.cmd[:2])} failed ({e.returncode})")
