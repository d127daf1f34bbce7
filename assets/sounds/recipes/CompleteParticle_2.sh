# Step done: a shower of twinkling sparkles
args=()
freqs=(2637 3136 3951 2349 4186 3520 2794 4699 3322 3729)
for i in "${!freqs[@]}"; do
  syn "$tmp/s$i.wav" synth 0.3 sine "${freqs[$i]}" fade l 0.001 0.3 0.29
  args+=("$(awk -v i="$i" 'BEGIN { printf "%.3f", i * 0.075 + (i % 2) * 0.02 }')" "$tmp/s$i.wav")
done
syn "$tmp/sh.wav" synth 0.9 whitenoise vol 0.15 highpass 6000 fade q 0.1 0.9 0.6
args+=(0 "$tmp/sh.wav")
mixat "$tmp/a.wav" "${args[@]}"
fx "$tmp/a.wav" "$out" reverb 40 50 70
