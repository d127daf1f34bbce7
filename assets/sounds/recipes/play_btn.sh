# Play and level buttons: a happy two-note chime going up
syn "$tmp/a.wav" synth 0.3 sine G5 synth 0.3 sine mix G6 vol 0.8 fade l 0.003 0.3 0.28
syn "$tmp/b.wav" synth 0.4 sine D6 synth 0.4 sine mix D7 vol 0.8 fade l 0.003 0.4 0.38
mixat "$out" 0 "$tmp/a.wav" 0.08 "$tmp/b.wav"
