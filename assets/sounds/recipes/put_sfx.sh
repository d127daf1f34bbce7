# Light taps (leaves, phone keys, holders set down): a short woody tock
syn "$tmp/a.wav" synth 0.14 sine 820 synth 0.14 sine mix 2260 fade l 0.001 0.14 0.13
syn "$tmp/c.wav" synth 0.008 whitenoise bandpass 1800 1q fade t 0 0.008 0.007
mix "$out" "$tmp/a.wav" "$tmp/c.wav"
squash "$out"
