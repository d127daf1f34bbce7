#!/usr/bin/env bash
# Checks the desktop package after the default build:
#  - `cmake --install` into a temporary prefix; with the build tree's pack out of reach, the
#    installed program plays the whole game headless with no warning and logs exactly what the
#    build tree's program logs (which, without its pack, must warn: the check can fail);
#  - the .deb from CPack passes lintian, the .desktop file desktop-file-validate and the
#    AppStream metadata appstreamcli validate;
#  - a configure and build with the desktop host off (TC_DESKTOP=OFF, no SDL2 to be found)
#    makes the engine, the game and libtinyclinic.so.
#   scripts/install_check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
pack=$build/pack
jobs=${JOBS:-$(nproc)}
tmp=$(mktemp -d)
aside=$tmp/pack-aside
# The build tree's pack comes back whatever happens.
trap '[ -d "$aside" ] && mv "$aside" "$pack"; rm -rf "$tmp"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install $build --prefix "$prefix" >"$tmp/install.log"
program=$prefix/games/tinyclinic
version=$(sed -n 's/^project(TinyClinic VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$program" --version)" = "tinyclinic $version" ] || fail "--version does not say $version"

$build/platform/desktop/tinyclinic --headless --autoplay --log "$tmp/built.jsonl"
mv "$pack" "$aside"
echo 'wait 1' >"$tmp/title.tcs"
$build/platform/desktop/tinyclinic --headless --start title --script "$tmp/title.tcs" \
  --log "$tmp/nopack.jsonl" 2>/dev/null || true
grep -q '"type":"warning"' "$tmp/nopack.jsonl" ||
  fail "the build tree's program did not miss its pack: the check below would prove nothing"
"$program" --headless --autoplay --log "$tmp/installed.jsonl" 2>"$tmp/installed.err" ||
  fail "the installed program failed: $(cat "$tmp/installed.err")"
mv "$aside" "$pack"
[ ! -s "$tmp/installed.err" ] || fail "the installed program wrote: $(cat "$tmp/installed.err")"
! grep -m3 '"type":"warning"' "$tmp/installed.jsonl" || fail "the installed program warned"
tail -1 "$tmp/installed.jsonl" | grep -q '"type":"end","reason":"script"' ||
  fail "the installed program's whole game did not reach its end"
cmp -s "$tmp/built.jsonl" "$tmp/installed.jsonl" ||
  fail "the installed program played otherwise than the build tree's"
echo "installed copy: tinyclinic $version played the whole game ($(wc -l <"$tmp/installed.jsonl") log lines) from its own pack"

# The notices name what the program links and the pack holds.
notices=$prefix/share/games/tinyclinic/notices.txt
for part in "MIT License" "SDL2" "mpg123" "dynamically linked (libmpg123" "stb (stb_image" \
  "SIL Open Font License" "The font LiberationSans" "The font ComicNeue"; do
  grep -qF "$part" "$notices" || fail "$notices does not name $part"
done
cmp -s "$notices" "$prefix/share/doc/tinyclinic/copyright" || fail "the copyright file is not the notices"
# Every hicolor icon is a PNG of its folder's size.
python3 - "$prefix/share/icons/hicolor" <<'PY' || fail "the icons are not what their folders say"
import pathlib, struct, sys
icons = sorted(pathlib.Path(sys.argv[1]).glob("*x*/apps/tinyclinic.png"))
assert len(icons) >= 4, icons
for f in icons:
    head = f.read_bytes()[:24]
    size = int(f.parts[-3].split("x")[0])
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (size, size), f
PY
desktop-file-validate "$prefix"/share/applications/*.desktop
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
rm -f $build/tinyclinic_*.deb
(cd $build && cpack -G DEB >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(ls $build/tinyclinic_*.deb)
report=$(lintian --fail-on error,warning "$deb" 2>&1) ||
  { echo "$report"; fail "lintian: $deb"; }
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB) passes lintian"

# Without the desktop host: pkg-config finds no SDL2 here, so nothing may ask for it. Built
# without optimisation: what is checked is what gets built and linked (the release stage builds
# the same code optimised), and that takes a third less time.
nodesk=build/nodesktop
PKG_CONFIG_LIBDIR=/nonexistent cmake -S . -B $nodesk -DTC_DESKTOP=OFF -DTC_BUILD_TESTS=OFF \
  -DTC_BUILD_ASSETS=OFF -DCMAKE_BUILD_TYPE= >"$tmp/nodesk.log" ||
  { cat "$tmp/nodesk.log"; fail "the configure with TC_DESKTOP=OFF failed"; }
cmake --build $nodesk -j"$jobs" >"$tmp/nodesk.log" 2>&1 ||
  { tail -30 "$tmp/nodesk.log"; fail "the build with TC_DESKTOP=OFF failed"; }
lib=$nodesk/platform/java/libtinyclinic.so
[ -f "$lib" ] || fail "TC_DESKTOP=OFF made no $lib"
[ ! -e $nodesk/platform/desktop/tinyclinic ] || fail "TC_DESKTOP=OFF built the desktop command"
! readelf -d "$lib" | grep -i 'sdl\|mpg123' || fail "$lib links the desktop host's libraries"
for a in $nodesk/engine/libtc_engine.a $nodesk/game/libtc_game_{ads,app,play,levels,screens,launch}.a; do
  [ -f "$a" ] || fail "TC_DESKTOP=OFF made no $a"
done
echo "TC_DESKTOP=OFF: the engine, the game and $lib, without SDL2"
