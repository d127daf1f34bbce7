# Step done: a short brassy ta-da
chord() {  # chord OUT SECONDS NOTE...
  local o=$1 d=$2 parts=()
  shift 2
  for n in "$@"; do
    syn "$tmp/c_$n.wav" synth "$d" sawtooth "$n" vol 0.5 lowpass 2500 fade q 0.02 "$d" "$(awk -v d="$d" 'BEGIN { print d * 0.6 }')"
    parts+=("$tmp/c_$n.wav")
  done
  mix "$o" "${parts[@]}"
}
chord "$tmp/ta.wav" 0.16 G4 B4 D5 G5
chord "$tmp/da.wav" 0.8 C5 E5 G5 C6
mixat "$tmp/a.wav" 0 "$tmp/ta.wav" 0.2 "$tmp/da.wav"
fx "$tmp/a.wav" "$out" reverb 30 50 60
