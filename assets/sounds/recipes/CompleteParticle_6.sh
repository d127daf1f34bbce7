# Step done: a magic whoosh up into a shimmering chime
syn "$tmp/w.wav" synth 0.4 sine 500/2500 vol 0.5 tremolo 24 50 fade q 0.05 0.4 0.05
bell "$tmp/c1.wav" 0.8 E6
bell "$tmp/c2.wav" 0.8 B6
mix "$tmp/c.wav" "$tmp/c1.wav" "$tmp/c2.wav"
mixat "$tmp/a.wav" 0 "$tmp/w.wav" 0.38 "$tmp/c.wav"
fx "$tmp/a.wav" "$out" reverb 40 50 70
