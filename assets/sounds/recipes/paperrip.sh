# A band-aid torn off: a quick paper rip
syn "$tmp/n.wav" synth 0.42 whitenoise vol 0.5 bandpass 2600 0.7q tremolo 38 90 fade q 0.01 0.42 0.12
syn "$tmp/c.wav" synth 0.42 brownnoise vol 0.5 highpass 400 tremolo 23 80 fade q 0.02 0.42 0.1
mix "$out" "$tmp/n.wav" "$tmp/c.wav"
