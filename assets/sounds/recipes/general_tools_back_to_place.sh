# A tool going back to the tray: a falling bloop and a soft clack
syn "$tmp/b.wav" synth 0.16 sine 900/380 synth 0.16 sine mix 1800/760 vol 0.8 fade q 0.004 0.16 0.06
syn "$tmp/k.wav" synth 0.06 sine 600 synth 0.06 sine mix 1650 fade l 0.001 0.06 0.055
mixat "$out" 0 "$tmp/b.wav" 0.14 "$tmp/k.wav"
level=-3
