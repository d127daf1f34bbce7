# A spray bottle: a short pump click and a bright hiss of mist
syn "$tmp/c.wav" synth 0.03 whitenoise vol 0.5 bandpass 1500 1q fade t 0 0.03 0.028
syn "$tmp/h.wav" synth 0.8 whitenoise vol 0.5 highpass 4000 lowpass 12000 fade q 0.02 0.8 0.45
mixat "$out" 0 "$tmp/c.wav" 0.02 "$tmp/h.wav"
