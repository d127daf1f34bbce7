# A heartbeat through the stethoscope: three calm lub-dubs
syn "$tmp/l.wav" synth 0.14 sine 72/45 fade l 0.004 0.14 0.12
syn "$tmp/d.wav" synth 0.11 sine 95/55 vol 0.75 fade l 0.004 0.11 0.1
mixat "$tmp/beat.wav" 0 "$tmp/l.wav" 0.2 "$tmp/d.wav"
mixat "$tmp/all.wav" 0.02 "$tmp/beat.wav" 0.87 "$tmp/beat.wav" 1.72 "$tmp/beat.wav"
fx "$tmp/all.wav" "$out" lowpass 400 pad 0 0.3
