# A tube squeezed or a germ squashed: a squishy bloop
syn "$tmp/b.wav" synth 0.3 sine 160/520 synth 0.3 sine mix 320/1040 vol 0.7 tremolo 30 60 fade q 0.01 0.3 0.1
syn "$tmp/q.wav" synth 0.2 brownnoise vol 0.5 lowpass 1200 fade q 0.02 0.2 0.15
mixat "$out" 0 "$tmp/q.wav" 0.05 "$tmp/b.wav"
