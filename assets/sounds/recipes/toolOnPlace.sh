# A tool settling on the body: a small click and a friendly ding
syn "$tmp/c.wav" synth 0.02 whitenoise bandpass 1500 1q fade t 0 0.02 0.018
syn "$tmp/d.wav" synth 0.45 sine C6 synth 0.45 sine mix G7 vol 0.7 fade l 0.002 0.45 0.43
mixat "$out" 0 "$tmp/c.wav" 0.03 "$tmp/d.wav"
