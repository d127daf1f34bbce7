# The laser burning a spot: a soft sci-fi hum with a gentle sizzle
syn "$tmp/h.wav" synth 1.5 sawtooth 440 synth 1.5 sine mix 443 vol 0.4 lowpass 2200 tremolo 11 40 fade q 0.05 1.5 0.3
syn "$tmp/z.wav" synth 1.5 whitenoise vol 0.2 highpass 5000 tremolo 17 80 fade q 0.1 1.5 0.3
syn "$tmp/p.wav" synth 0.2 sine 1800/600 vol 0.5 fade l 0.002 0.2 0.18
mixat "$out" 0 "$tmp/p.wav" 0 "$tmp/h.wav" 0 "$tmp/z.wav"
