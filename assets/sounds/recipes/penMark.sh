# A marker drawing a line on the skin: a squeaky felt-tip scribble
syn "$tmp/n.wav" synth 1.0 whitenoise vol 0.5 bandpass 2200 2q tremolo 7 70 fade q 0.04 1.0 0.15
syn "$tmp/s.wav" synth 1.0 sine 1900:2300 vol 0.12 tremolo 7 90 fade q 0.05 1.0 0.2
mix "$out" "$tmp/n.wav" "$tmp/s.wav"
