#!/usr/bin/env python3
"""Writes the third-party notices of a build: what the program links (its ELF's NEEDED entries,
or the browser runtime Emscripten links into every program), the stb libraries compiled in (the
sources' includes) and the fonts in the asset pack with the licences packed beside them.

  notices.py --sources DIR --pack DIR (--program FILE | --web) --out FILE

Our own licence (LICENSE in the sources) comes first.

A library the program needs that the table below does not know is an error: the notices must
name everything that ships or is linked.
"""
import argparse
import pathlib
import re
import subprocess
import sys

MIT = """Permission is hereby granted, free of charge, to any person obtaining a copy of this software
and associated documentation files (the "Software"), to deal in the Software without
restriction, including without limitation the rights to use, copy, modify, merge, publish,
distribute, sublicense, and/or sell copies of the Software, and to permit persons to whom the
Software is furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all copies or
substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING
BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND
NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM,
DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE."""

ZLIB = """This software is provided 'as-is', without any express or implied warranty. In no event
will the authors be held liable for any damages arising from the use of this software.

Permission is granted to anyone to use this software for any purpose, including commercial
applications, and to alter it and redistribute it freely, subject to the following
restrictions:

1. The origin of this software must not be misrepresented; you must not claim that you wrote
   the original software. If you use this software in a product, an acknowledgment in the
   product documentation would be appreciated but is not required.
2. Altered source versions must be plainly marked as such, and must not be misrepresented as
   being the original software.
3. This notice may not be removed or altered from any source distribution."""

UNLICENSE = """This is free and unencumbered software released into the public domain. Anyone is free to
copy, modify, publish, use, compile, sell, or distribute this software, either in source code
form or as a compiled binary, for any purpose, commercial or non-commercial, and by any means.
In jurisdictions that recognize copyright laws, the author or authors of this software
dedicate any and all copyright interest in the software to the public domain. We make this
dedication for the benefit of the public at large and to the detriment of our heirs and
successors. We intend this dedication to be an overt act of relinquishment in perpetuity of
all present and future rights to this software under copyright law.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING
BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND
NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN
CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE."""

LLVM_EXCEPTION = """---- LLVM Exceptions to the Apache 2.0 License ----

As an exception, if, as a result of your compiling your source code, portions of this Software
are embedded into an Object form of such source code, you may redistribute such embedded
portions in such Object form without complying with the conditions of Sections 4(a), 4(b) and
4(d) of the License.

In addition, if you combine or link compiled forms of this Software with software that is
licensed under the GPLv2 ("Combined Software") and if a court of competent jurisdiction
determines that the patent provision (Section 3), the indemnity provision (Section 9) or other
Section of the License conflicts with the conditions of the GPLv2, you may retroactively and
prospectively choose to deem waived or otherwise exclude such Section(s) of the License, but
only in their entirety and only with respect to the Combined Software."""

APACHE = pathlib.Path("/usr/share/common-licenses/Apache-2.0")

# Shared libraries the desktop program may need: soname prefix -> (name, Debian package,
# licence, copyright, licence text or None when the system provides the library and its terms).
SHARED = {
    "libSDL2-2.0.so": ("SDL2", "libsdl2-2.0-0", "zlib",
                       "Copyright (C) 1997-2023 Sam Lantinga <slouken@libsdl.org>", ZLIB),
    "libmpg123.so": ("mpg123", "libmpg123-0", "LGPL 2.1",
                     "Copyright (C) 1995-2021 the mpg123 project", None),
    "libEGL.so": ("libglvnd (EGL)", "libegl1", "MIT-style", "", None),
    "libGLESv2.so": ("libglvnd (OpenGL ES 2)", "libgles2", "MIT-style", "", None),
    "libstdc++.so": ("GNU C++ library", "libstdc++6",
                     "GPL 3 with the GCC Runtime Library Exception", "", None),
    "libgcc_s.so": ("GCC support library", "libgcc-s1",
                    "GPL 3 with the GCC Runtime Library Exception", "", None),
    "libm.so": ("GNU C library (libm)", "libc6", "LGPL 2.1", "", None),
    "libc.so": ("GNU C library", "libc6", "LGPL 2.1", "", None),
    "ld-linux": ("GNU C library (dynamic loader)", "libc6", "LGPL 2.1", "", None),
}

STB = ("stb ({libs})", "libstb-dev", "MIT or public domain (the Unlicense), at your choice",
       "Copyright (c) 2017 Sean Barrett", "ALTERNATIVE A - MIT License\n\n" + MIT +
       "\n\nALTERNATIVE B - Public Domain\n\n" + UNLICENSE)

# What Emscripten links into every browser program.
WEB = [
    ("Emscripten runtime (JavaScript glue, system libraries)", "emscripten",
     "MIT (or the University of Illinois/NCSA licence, at your choice)",
     "Copyright (c) 2010-2014 Emscripten authors, see AUTHORS", MIT),
    ("musl libc (as built by Emscripten)", "emscripten", "MIT",
     "Copyright (c) 2005-2020 Rich Felker, et al.", MIT),
    ("libc++, libc++abi and compiler-rt (LLVM)", "emscripten", "Apache 2.0 with LLVM exceptions",
     "Copyright (c) the LLVM Project contributors", "apache+llvm"),
    ("dlmalloc (Emscripten's allocator)", "emscripten", "public domain", "Doug Lea", None),
]

RULE = "=" * 96


def package_version(package):
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package],
                             capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return ""
    return out.strip()


def needed(program):
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, check=True)
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out.stdout)


def stb_libraries(sources, web):
    """The stb headers the program's sources include (the browser program has no desktop host)."""
    found = set()
    hosts = ["platform/web", "platform/headless"] if web else ["platform/desktop", "platform/headless"]
    for folder in ["engine", "game", "replay"] + hosts:
        for f in (sources / folder).rglob("*.cpp"):
            found.update(re.findall(r"#include\s*<(stb_[a-z_]+)\.h>", f.read_text()))
    return sorted(found)


def licence_text(text):
    if text == "apache+llvm":
        return APACHE.read_text().rstrip() + "\n\n" + LLVM_EXCEPTION
    return text


def entry(name, package, licence, copyright_, text, how):
    version = package_version(package)
    lines = [RULE, name, RULE, f"Licence: {licence}", f"How: {how}"]
    if package:
        lines.append(f"From: the Debian package {package}" + (f" {version}" if version else ""))
    if copyright_:
        lines.append(copyright_)
    if text:
        lines += ["", licence_text(text)]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sources", required=True, type=pathlib.Path)
    ap.add_argument("--pack", required=True, type=pathlib.Path)
    ap.add_argument("--program")
    ap.add_argument("--web", action="store_true")
    ap.add_argument("--out", required=True, type=pathlib.Path)
    a = ap.parse_args()
    if bool(a.program) == a.web:
        sys.exit("notices: give --program FILE or --web")

    parts = ["Tiny Clinic: licence and third-party notices\n\n"
             + (a.sources / "LICENSE").read_text() + "\n"
             "Tiny Clinic is built with, links or packs the works below, each under its own "
             "licence.\n"]
    libs = stb_libraries(a.sources, a.web)
    if libs:
        name, package, licence, copyright_, text = STB
        parts.append(entry(name.format(libs=", ".join(libs)), package, licence, copyright_, text,
                           "compiled into the program"))
    if a.web:
        for name, package, licence, copyright_, text in WEB:
            parts.append(entry(name, package, licence, copyright_, text, "compiled into the "
                               "program (its two .wasm parts and the script in the page)"))
    else:
        seen = set()
        for soname in needed(a.program):
            known = next((k for k in SHARED if soname.startswith(k)), None)
            if known is None:
                sys.exit(f"notices: {a.program} needs {soname}, which the notices do not know: "
                         "add it to packaging/notices.py")
            if known in seen:
                continue
            seen.add(known)
            name, package, licence, copyright_, text = SHARED[known]
            how = f"dynamically linked ({soname}), installed separately, not part of this package"
            if known.startswith("libmpg123"):
                how += ("; any compatible build of the library can take its place, and its "
                        "source and the full licence text are available from the mpg123 project "
                        "and in /usr/share/common-licenses/LGPL-2.1 on Debian")
            parts.append(entry(name, package, licence, copyright_, text, how))

    fonts = sorted(a.pack.glob("LICENSE-*.txt"))
    if not fonts:
        sys.exit(f"notices: no font licences (LICENSE-*.txt) in {a.pack}: build the pack first")
    for licence in fonts:
        font = licence.stem[len("LICENSE-"):]
        parts.append(entry(f"The font {font}", "", "SIL Open Font License 1.1", "",
                           licence.read_text().rstrip(),
                           "packed in the asset pack (renamed as the game asks for it)"))
    parts.append(RULE + "\nUsed to build and test only, not shipped: GoogleTest and Google Benchmark "
                 "(BSD 3-clause),\nCMake, GCC, Python, rsvg-convert, sox, lame, espeak-ng, "
                 "pngquant, ImageMagick.\n")
    text = "\n".join(parts)
    if not a.out.exists() or a.out.read_text() != text:
        a.out.write_text(text)


if __name__ == "__main__":
    main()
