# Cream, glue or wax spreading: a soft wet squish
syn "$tmp/n.wav" synth 1.0 brownnoise vol 0.5 bandpass 700 1.2q tremolo 6 70 fade q 0.08 1.0 0.25
syn "$tmp/b.wav" synth 1.0 sine 200:330 vol 0.25 tremolo 12 90 fade q 0.1 1.0 0.3
mix "$out" "$tmp/n.wav" "$tmp/b.wav"
