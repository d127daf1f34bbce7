# Start button on the splash screen: a round click with a bright blip
syn "$tmp/c.wav" synth 0.02 whitenoise lowpass 2500 fade t 0 0.02 0.018
syn "$tmp/b.wav" synth 0.12 sine 880:1320 fade l 0.003 0.12 0.1
mix "$out" "$tmp/c.wav" "$tmp/b.wav"
