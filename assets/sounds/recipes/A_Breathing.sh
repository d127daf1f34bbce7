# Breathing through the oxygen mask: a slow breath in and out (silent ends; it loops)
syn "$tmp/i.wav" synth 1.1 pinknoise vol 0.5 bandpass 1000 0.7q lowpass 3500 fade h 0.8 1.1 0.3
syn "$tmp/e.wav" synth 1.3 pinknoise vol 0.5 bandpass 650 0.7q lowpass 2500 fade h 0.25 1.3 1.0
mixat "$tmp/b.wav" 0.05 "$tmp/i.wav" 1.35 "$tmp/e.wav"
fx "$tmp/b.wav" "$out" pad 0 0.35
