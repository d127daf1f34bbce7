# A steel rod or plate set onto the bone: a clear metallic clink that rings out
syn "$tmp/a.wav" synth 0.7 sine 1320 synth 0.7 sine mix 3190 vol 0.7 fade l 0.001 0.7 0.69
syn "$tmp/b.wav" synth 0.35 sine 4870 synth 0.35 sine mix 2210 vol 0.5 fade l 0.001 0.35 0.34
syn "$tmp/h.wav" synth 0.015 whitenoise vol 0.6 highpass 2000 fade t 0 0.015 0.014
mix "$out" "$tmp/a.wav" "$tmp/b.wav" "$tmp/h.wav"
squash "$out"
