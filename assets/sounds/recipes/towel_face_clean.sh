# A cloth wiping dirt away: broad swishing strokes
syn "$tmp/n.wav" synth 1.0 pinknoise vol 0.5 bandpass 900 0.6q tremolo 2.5 95 fade q 0.05 1.0 0.2
syn "$tmp/h.wav" synth 1.0 whitenoise vol 0.3 highpass 3500 tremolo 2.5 95 fade q 0.05 1.0 0.2
mix "$out" "$tmp/n.wav" "$tmp/h.wav"
