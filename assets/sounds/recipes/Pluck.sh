# Tweezers pulling out a splinter: a short bright pluck with a tiny tick
syn "$tmp/p.wav" synth 0.35 pluck E5 fade l 0 0.35 0.3
syn "$tmp/t.wav" synth 0.012 whitenoise vol 0.5 highpass 3000 fade t 0 0.012 0.01
mix "$out" "$tmp/p.wav" "$tmp/t.wav"
squash "$out"
