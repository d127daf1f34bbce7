# A hand pump squeezed: two puffs of air a second (silent ends; it loops)
syn "$tmp/p.wav" synth 0.28 pinknoise vol 0.5 bandpass 1400 0.9q fade q 0.03 0.28 0.2
syn "$tmp/s.wav" synth 0.1 sine 520:420 vol 0.25 fade q 0.01 0.1 0.08
mixat "$tmp/one.wav" 0 "$tmp/p.wav" 0 "$tmp/s.wav"
mixat "$tmp/two.wav" 0.02 "$tmp/one.wav" 0.52 "$tmp/one.wav"
fx "$tmp/two.wav" "$out" pad 0 0.2
