# A scalpel drawing along the cut line: a gentle smooth swish
syn "$out" synth 1.0 pinknoise vol 0.5 highpass 2000 lowpass 7000 fade q 0.25 1.0 0.45
