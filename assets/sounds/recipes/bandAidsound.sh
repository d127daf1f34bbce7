# A band-aid pressed on: a soft pat and a short sticky swish
syn "$tmp/p.wav" synth 0.12 sine 150:80 fade l 0.002 0.12 0.11
syn "$tmp/f.wav" synth 0.12 brownnoise vol 0.5 lowpass 900 fade t 0.002 0.12 0.11
syn "$tmp/s.wav" synth 0.25 pinknoise vol 0.5 bandpass 1800 1q fade q 0.05 0.25 0.2
mixat "$out" 0 "$tmp/s.wav" 0.18 "$tmp/p.wav" 0.18 "$tmp/f.wav"
