# A tool picked up from the tray: a quick rising bloop
syn "$tmp/b.wav" synth 0.16 sine 420/980 synth 0.16 sine mix 840/1960 vol 0.8 fade q 0.004 0.16 0.06
syn "$tmp/c.wav" synth 0.01 whitenoise bandpass 2000 1q fade t 0 0.01 0.009
mix "$out" "$tmp/b.wav" "$tmp/c.wav"
level=-4
