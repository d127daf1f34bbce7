# A popup closing: a quick falling whoop ending in a soft thud
syn "$tmp/w.wav" synth 0.18 sine 1200/350 synth 0.18 square mix 1200/350 vol 0.7 lowpass 2500 fade q 0.01 0.18 0.03
syn "$tmp/p.wav" synth 0.09 sine 260:120 fade l 0.001 0.09 0.08
mixat "$out" 0 "$tmp/w.wav" 0.17 "$tmp/p.wav"
level=-5
