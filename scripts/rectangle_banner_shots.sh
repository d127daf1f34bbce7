#!/usr/bin/env bash
# Screenshots of the demo rectangle banner beside the loading screen (1 s and 4 s) and the exit
# popup at phone, tablet and desktop sizes: plays the leg palm walkthrough, switches to the demo
# ads, taps next, closes the level's interstitial and opens the popup.
# usage: scripts/rectangle_banner_shots.sh OUTDIR   (writes OUTDIR/<size>_{loading_1s,loading_4s,exit_popup}.png)
set -euo pipefail
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${TINYCLINIC:-$root/build/default/platform/desktop/tinyclinic}
mkdir -p "$out"
for size in 390x844 390x520 1024x1366 1280x720; do
  w=${size%x*} h=${size#*x}
  # the demo close button's centre, in design points (13 % of the short side, 3 % margin)
  read -r cx cy < <(awk -v W="$w" -v H="$h" 'BEGIN { u = W < H ? W : H; s = u * 0.13; m = u * 0.03;
    printf "%.1f %.1f\n", (W - s / 2 - m) * 768 / W, 1024 - (m + s / 2) * 1024 / H }')
  script=$(mktemp)
  { cat "$root/tests/levels/leg_palm_walkthrough.tcs"
    cat <<EOS
ads demo
wait 1.2
tap 706 825
wait 1.0
shot $out/${size}_loading_1s.png
wait 3.0
shot $out/${size}_loading_4s.png
wait 4.0
tap $cx $cy
wait 1.0
tap 60 880
wait 1.0
shot $out/${size}_exit_popup.png
EOS
  } > "$script"
  "$tool" --headless --window "$size" --script "$script" --log "$out/${size}.jsonl"
  rm -f "$script"
done
