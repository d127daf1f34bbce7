#!/usr/bin/env bash
# Adds an eighth level to a copy of the sources the way docs/adding-a-level.md says (a copy of the
# leg palm level under another name, after the knee), builds what the game and level tests need,
# rewrites the golden logs as the doc says, and runs the game, level and replay tests (among them
# the whole game, which now goes on from the knee into the new level, and every level's
# walkthrough). The copy is thrown away.
#   tests/levels/eighth_level.sh [PACK]   PACK: a built asset pack (default: build/default/pack)
# The pack is copied with its rendered pictures, so that only the atlas and the groups are made
# again. TC_JOBS sets the build's jobs (default 2).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
pack=${1:-$src/build/default/pack}
jobs=${TC_JOBS:-2}
[ -f "$pack/groups.tsv" ] || {
  echo "eighth level: no asset pack at $pack (build the default preset first)" >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/src
mkdir -p "$tree"
# The sources as they stand (tracked and new files), with their times.
git -C "$src" ls-files -z -co --exclude-standard |
  (cd "$src" && tar --null -T - -cf -) | tar -xf - -C "$tree"
cp -a "$pack" "$work/pack"
[ -d "$pack-pictures" ] && cp -a "$pack-pictures" "$work/pack-pictures"

python3 - "$tree" <<'EOF'
import pathlib, re, sys

root = pathlib.Path(sys.argv[1])


def edit(path, old, new, count=1):
    p = root / path
    text = p.read_text()
    if text.count(old) != count:
        sys.exit(f'eighth level: {path}: expected {count} of {old!r}, found {text.count(old)}')
    p.write_text(text.replace(old, new))


def edit_re(path, pattern, new):
    p = root / path
    text, n = re.subn(pattern, new, p.read_text(), flags=re.S)
    if n != 1:
        sys.exit(f'eighth level: {path}: expected one match of {pattern!r}, found {n}')
    p.write_text(text)


# 1. The level's folder: a copy of the leg palm level as class EighthLevelPlay, level 8.
old_dir, new_dir = root / 'game/levels/leg_palm', root / 'game/levels/eighth'
new_dir.mkdir()
for ext in ('h', 'cpp'):
    text = (old_dir / f'leg_palm_doctor_play.{ext}').read_text()
    text = text.replace('leg_palm/leg_palm_doctor_play', 'eighth/eighth_level_play')
    text = text.replace('LegPalmDoctorPlay', 'EighthLevelPlay')
    text = text.replace('constexpr int kLevelNumber = 1;', 'constexpr int kLevelNumber = 8;')
    (new_dir / f'eighth_level_play.{ext}').write_text(text)
# 2. The level table.
edit('game/levels/level_count.h', 'constexpr int kLevelCount = 7;', 'constexpr int kLevelCount = 8;')
edit('game/levels/levels.cpp', '#include "game/levels/arm_doctor/arm_doctor_level_play.h"',
     '#include "game/levels/arm_doctor/arm_doctor_level_play.h"\n'
     '#include "game/levels/eighth/eighth_level_play.h"')
edit('game/levels/levels.cpp', '    first<KneeSurgeryCharView1>(),  // 7 knee surgery\n',
     '    first<KneeSurgeryCharView1>(),  // 7 knee surgery\n'
     '    first<EighthLevelPlay>(),       // 8 a copy of the leg palm\n')
# 3. The level button's place.
edit('game/screens/level_screen.cpp', '{390, 475}, {630, 475}, {390, 190}};',
     '{390, 475}, {630, 475}, {390, 190}, {630, 250}};')

# 4. The pictures: the new scene beside every picture of the leg palm's, the button, the scene in
# the picture tool and the groups.
table = root / 'assets/pictures.tsv'
lines = table.read_text().split('\n')
out = []
for line in lines:
    fields = line.split('\t')
    if len(fields) == 5 and 'legpalm' in fields[3].split(','):
        fields[3] += ',eighth'
    out.append('\t'.join(fields))
    if fields[0] == 'Level7.png':
        out.append('Level8.png\t210\t250\tlevels\tlevel button 8: the leg palm again')
table.write_text('\n'.join(out))
svg = root / 'assets/pictures/svg'
(svg / 'Level8.svg').write_text((svg / 'Level1.svg').read_text())
edit('assets/pictures/pictool.py', "'kneeview1', 'kneeview2', 'kneesurgery']",
     "'kneeview1', 'kneeview2', 'kneesurgery', 'eighth']")
edit('assets/pictures/pictool.py', "    'kneesurgery': '#b0bec5',\n",
     "    'kneesurgery': '#b0bec5', 'eighth': '#f48fb1',\n")
edit('assets/groups.py', "[f'level{n}' for n in range(1, 8)]", "[f'level{n}' for n in range(1, 9)]")
edit('assets/groups.py', "'kneesurgery': 'level7',\n", "'kneesurgery': 'level7',\n    'eighth': 'level8',\n")

# 6. The walkthrough (its button is the eighth), its test, and the whole game's table.
levels = root / 'tests/levels'
script = (levels / 'leg_palm_walkthrough.tcs').read_text()
script = script.replace('tap 150 760                    # the first level button',
                        'tap 630 250                    # the eighth level button')
if 'tap 630 250' not in script:
    sys.exit('eighth level: the leg palm walkthrough no longer taps its button as expected')
(levels / 'eighth_walkthrough.tcs').write_text(script)
edit('replay/autoplay.cpp', '"tests/levels/knee_surgery_walkthrough.tcs"};',
     '"tests/levels/knee_surgery_walkthrough.tcs",\n      "tests/levels/eighth_walkthrough.tcs"};')

# 7. The screens' tests: the button's place and first scene, and the next level after the knee.
edit('tests/game/screens_test.cpp', '{390, 475}, {630, 475}, {390, 190}};',
     '{390, 475}, {630, 475}, {390, 190}, {630, 250}};')
edit('tests/game/screens_test.cpp', '"HandDoctorBackPlay", "KneeSurgeryCharView1"};',
     '"HandDoctorBackPlay", "KneeSurgeryCharView1", "EighthLevelPlay"};')
edit('tests/game/loading_ad_test.cpp', '{6, "KneeSurgeryCharView1"}};',
     '{6, "KneeSurgeryCharView1"}, {7, "EighthLevelPlay"}};')
# The whole game's scenes and its last dump.
edit('tests/game/whole_game_test.cpp', '"\\"KneeSurgeryPlay\\""};',
     '"\\"KneeSurgeryPlay\\"", "\\"Loading_AD\\"", "\\"EighthLevelPlay\\""};')
edit('tests/game/whole_game_test.cpp', '"\\"scene\\":\\"KneeSurgeryPlay\\",\\"step\\":16"',
     '"\\"scene\\":\\"EighthLevelPlay\\",\\"step\\":13"')
edit('tests/game/live_autoplay_test.cpp', 'runningSceneName(), "KneeSurgeryPlay");',
     'runningSceneName(), "EighthLevelPlay");')
edit('tests/game/live_autoplay_test.cpp', 'find("\\"step\\":16")', 'find("\\"step\\":13")')
EOF
# The table's new column entries change no picture: keep its time, so that nothing is rendered
# again but the new button.
touch -r "$src/assets/pictures.tsv" "$tree/assets/pictures.tsv"

build=$work/build
# Optimised a little and without debug info: the build is most of the check's time.
cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS=-O1 -DTC_PACK_DIR="$work/pack" \
  -DTC_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target tc_pack game_tests replay_tests >/dev/null
cd "$tree"
# The doc's last step: the golden logs, now that the knee leads on to the eighth level.
TC_UPDATE_GOLDEN=1 "$build/tests/game_tests" --gtest_filter=WholeGame.MatchesTheGoldenLogs \
  --gtest_brief=1
[ -f tests/golden/level_8.log ] || { echo "eighth level: no golden log of level 8" >&2; exit 1; }
# The game and replay tests, split into one share a job, side by side; a share that fails shows
# its output.
shares=()
for bin in game_tests replay_tests; do
  for ((i = 0; i < jobs; i++)); do
    GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$i "$build/tests/$bin" --gtest_brief=1 \
      >"$work/$bin.$i.log" 2>&1 &
    shares+=("$!:$bin.$i")
  done
done
failed=0
for s in "${shares[@]}"; do
  wait "${s%%:*}" && continue
  failed=1
  echo "eighth level: tests failed (${s#*:} of $jobs shares):" >&2
  cat "$work/${s#*:}.log" >&2
done
[ $failed -eq 0 ] || exit 1
# The whole game's golden logs now go on through the knee's next button into the eighth level.
grep -q 'EighthLevelPlay' tests/golden/level_8.log || {
  echo "eighth level: the whole game does not play the eighth level" >&2
  exit 1
}
echo "eighth level: added, built, and the game, level and replay tests pass with it"
