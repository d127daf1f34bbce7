# Cotton or a cold pack rubbing the skin: soft back-and-forth strokes
syn "$out" synth 1.0 pinknoise vol 0.5 bandpass 1500 0.8q lowpass 4000 tremolo 3 85 fade q 0.06 1.0 0.15
