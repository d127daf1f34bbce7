# Skin stapler: a springy ka-chunk with a small metal ping
syn "$tmp/k.wav" synth 0.05 whitenoise vol 0.5 bandpass 1200 0.8q fade t 0 0.05 0.045
syn "$tmp/c.wav" synth 0.09 whitenoise vol 0.5 bandpass 3500 1q fade t 0 0.09 0.085
syn "$tmp/p.wav" synth 0.22 sine 2480 synth 0.22 sine mix 3710 vol 0.35 fade l 0.001 0.22 0.21
syn "$tmp/t.wav" synth 0.07 sine 180:90 fade l 0.001 0.07 0.065
mixat "$out" 0 "$tmp/k.wav" 0 "$tmp/t.wav" 0.07 "$tmp/c.wav" 0.075 "$tmp/p.wav"
squash "$out"
