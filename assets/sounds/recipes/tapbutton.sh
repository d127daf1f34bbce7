# More-games button on the loading screen: a light tap
syn "$tmp/c.wav" synth 0.015 whitenoise bandpass 2500 1.5q fade t 0 0.015 0.013
syn "$tmp/b.wav" synth 0.08 sine 1200:900 fade l 0.002 0.08 0.075
mix "$out" "$tmp/c.wav" "$tmp/b.wav"
squash "$out"
