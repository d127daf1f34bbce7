# X-ray scanner done: two clean electronic beeps
syn "$tmp/b.wav" synth 0.11 sine 1568 synth 0.11 sine mix 3136 vol 0.6 fade q 0.005 0.11 0.02
silence "$tmp/g.wav" 0.07
chain "$out" "$tmp/b.wav" "$tmp/g.wav" "$tmp/b.wav"
level=-5
