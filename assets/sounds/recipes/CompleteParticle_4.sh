# Step done: a burst of happy clapping
syn "$tmp/c.wav" synth 0.03 whitenoise vol 0.5 bandpass 1400 1.2q fade t 0.001 0.03 0.028
args=()
for i in $(awk 'BEGIN { srand(4); for (i = 0; i < 36; i++) printf "%.3f ", rand() * 1.0 * (0.6 + 0.4 * rand()) }'); do
  args+=("$i" "$tmp/c.wav")
done
mixat "$tmp/a.wav" "${args[@]}"
fx "$tmp/a.wav" "$out" reverb 25 50 50 pad 0 0.1
