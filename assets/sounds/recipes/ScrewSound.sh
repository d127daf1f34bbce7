# Screwdriver turning a screw in: a run of ratchet clicks
syn "$tmp/c.wav" synth 0.025 whitenoise vol 0.5 bandpass 2800 2q fade t 0 0.025 0.024
syn "$tmp/r.wav" synth 0.025 sine 1900 fade l 0 0.025 0.024
mix "$tmp/k.wav" "$tmp/c.wav" "$tmp/r.wav"
args=()
for i in 0 1 2 3 4 5 6; do args+=("$(awk -v i=$i 'BEGIN { printf "%.3f", i * 0.085 }')" "$tmp/k.wav"); done
mixat "$out" "${args[@]}"
squash "$out"
