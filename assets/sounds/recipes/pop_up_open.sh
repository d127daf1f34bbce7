# A popup opening: a quick rising whoop ending in a pop
syn "$tmp/w.wav" synth 0.18 sine 350/1200 synth 0.18 square mix 350/1200 vol 0.7 lowpass 2500 fade q 0.01 0.18 0.03
syn "$tmp/p.wav" synth 0.08 sine 1400:900 fade l 0.001 0.08 0.07
mixat "$out" 0 "$tmp/w.wav" 0.17 "$tmp/p.wav"
level=-5
