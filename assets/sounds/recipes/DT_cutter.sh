# Scissors and nail clippers: two crisp snips (ends silent, so it can loop)
syn "$tmp/s.wav" synth 0.05 whitenoise vol 0.5 highpass 2500 fade t 0.002 0.05 0.045
syn "$tmp/m.wav" synth 0.16 sine 3400 synth 0.16 sine mix 5100 vol 0.25 fade l 0.001 0.16 0.155
syn "$tmp/w.wav" synth 0.12 whitenoise vol 0.3 bandpass 5000 1q fade q 0.09 0.12 0.03
mixat "$tmp/one.wav" 0 "$tmp/w.wav" 0.11 "$tmp/s.wav" 0.11 "$tmp/m.wav"
mixat "$out" 0.02 "$tmp/one.wav" 0.42 "$tmp/one.wav"
fx "$out" "$tmp/o.wav" pad 0 0.08
mv "$tmp/o.wav" "$out"
squash "$out"
