# Alcohol poured from a bottle: a trickle with small bubbles
syn "$tmp/n.wav" synth 1.6 pinknoise vol 0.5 bandpass 1100 0.8q tremolo 9 40 fade q 0.1 1.6 0.4
args=(0 "$tmp/n.wav")
freqs=(620 880 540 760 980 700 820 600 910 680 780 560)
for i in "${!freqs[@]}"; do
  f=${freqs[$i]}
  syn "$tmp/b$i.wav" synth 0.05 sine "$f/$((f * 2))" vol 0.35 fade q 0.004 0.05 0.03
  args+=("$(awk -v i="$i" 'BEGIN { printf "%.3f", 0.08 + i * 0.115 + (i % 3) * 0.02 }')" "$tmp/b$i.wav")
done
mixat "$out" "${args[@]}"
