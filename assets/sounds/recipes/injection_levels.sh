# An injection: a tiny click, a soft push of the plunger and a little rising squeak
syn "$tmp/c.wav" synth 0.02 whitenoise vol 0.5 bandpass 2500 1q fade t 0 0.02 0.018
syn "$tmp/p.wav" synth 1.0 pinknoise vol 0.5 bandpass 1200 1.5q fade q 0.2 1.0 0.3
syn "$tmp/s.wav" synth 0.5 sine 700:1100 vol 0.3 fade q 0.1 0.5 0.2
mixat "$out" 0 "$tmp/c.wav" 0.05 "$tmp/p.wav" 0.8 "$tmp/s.wav"
