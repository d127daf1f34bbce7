# A bone drill: a steady whirring motor (exactly one second that repeats seamlessly)
loop=1
syn "$tmp/m.wav" synth 2.0 sawtooth 180 synth 2.0 sine mix 360 synth 2.0 square mix 720 vol 0.4 lowpass 3000 tremolo 8 35
fx "$tmp/m.wav" "$tmp/m1.wav" trim 1.0 1.0
loopnoise "$tmp/n.wav" 1.0 0.2 whitenoise vol 0.5 sinc 1800-3400 vol 0.3
mix "$out" "$tmp/m1.wav" "$tmp/n.wav"
level=-3
