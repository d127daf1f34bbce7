# Step done: a quick xylophone run up the scale
args=()
t=0
for n in C5 D5 E5 F5 G5 A5 B5 C6; do
  bell "$tmp/$n.wav" 0.35 "$n"
  args+=("$t" "$tmp/$n.wav")
  t=$(awk -v t="$t" 'BEGIN { printf "%.3f", t + 0.06 }')
done
bell "$tmp/t1.wav" 0.6 C6
bell "$tmp/t2.wav" 0.6 E6
mix "$tmp/top.wav" "$tmp/t1.wav" "$tmp/t2.wav"
args+=("$t" "$tmp/top.wav")
mixat "$tmp/a.wav" "${args[@]}"
fx "$tmp/a.wav" "$out" reverb 20 50 40
