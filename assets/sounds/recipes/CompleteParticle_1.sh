# Step done: a sparkling bell arpeggio going up
args=()
t=0
for n in C6 E6 G6 C7; do
  bell "$tmp/$n.wav" 0.7 "$n"
  args+=("$t" "$tmp/$n.wav")
  t=$(awk -v t="$t" 'BEGIN { printf "%.3f", t + 0.08 }')
done
mixat "$tmp/a.wav" "${args[@]}"
fx "$tmp/a.wav" "$out" reverb 30 50 60
