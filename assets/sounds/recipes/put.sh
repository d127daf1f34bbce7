# Panel buttons (menu, more, next): a soft bubble pop
syn "$tmp/p.wav" synth 0.12 sine 300:900 fade l 0.002 0.12 0.1
syn "$tmp/c.wav" synth 0.01 whitenoise lowpass 3000 fade t 0 0.01 0.009
mix "$out" "$tmp/p.wav" "$tmp/c.wav"
