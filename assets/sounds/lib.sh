# Helpers shared by the sound recipes. A recipe is sourced by build.sh with these variables set:
#   out   the WAV file it must write (any rate; build.sh levels, fades and encodes it)
#   tmp   a scratch folder of its own
# and may set:
#   loop=1          the sound is played looping: build.sh adds no fades, so the recipe must make
#                   its ends meet (silent ends, or content that repeats exactly over the length)
#   fade_in=S       seconds of fade-in (default 0.004)
#   fade_out=S      seconds of fade-out (default 0.03)
#   level=DB        peak level in dBFS (default -1)

SR=44100

# syn OUT EFFECTS...: renders sox effects (usually "synth ...") from nothing into OUT.
syn() {
  local o=$1
  shift
  sox -R -n -r "$SR" -c 1 -e floating-point -b 32 "$o" "$@"
}

# fx IN OUT EFFECTS...: runs sox effects over a file.
fx() {
  local i=$1 o=$2
  shift 2
  sox -R "$i" -r "$SR" -c 1 -e floating-point -b 32 "$o" "$@"
}

# at SECONDS IN OUT: IN delayed by SECONDS (silence in front).
at() { fx "$2" "$3" pad "$1"; }

# mix OUT IN...: the average of the inputs (so it cannot clip; build.sh levels the result).
mix() {
  local o=$1
  shift
  if [ $# -eq 1 ]; then
    cp "$1" "$o"
    return
  fi
  sox -m "$@" -e floating-point -b 32 "$o"
}

# chain OUT IN...: plays the inputs one after another.
chain() {
  local o=$1
  shift
  sox "$@" -e floating-point -b 32 "$o"
}

# silence OUT SECONDS
silence() { syn "$1" trim 0 "$2"; }

# mixat OUT START1 IN1 START2 IN2 ...: places each input at its start time and sums them.
mixat() {
  local o=$1 n=0 parts=()
  shift
  while [ $# -ge 2 ]; do
    n=$((n + 1))
    at "$1" "$2" "$tmp/mixat_$n.wav"
    parts+=("$tmp/mixat_$n.wav")
    shift 2
  done
  mix "$o" "${parts[@]}"
}

# loopnoise OUT SECONDS XFADE NOISE EFFECTS...: a noise bed that repeats seamlessly over SECONDS.
# The tail past SECONDS is faded into the head (equal power), so the end runs into the start.
loopnoise() {
  local o=$1 len=$2 xf=$3 kind=$4
  shift 4
  local total
  total=$(awk -v a="$len" -v b="$xf" 'BEGIN { printf "%.6f", a + b }')
  syn "$tmp/ln_all.wav" synth "$total" "$kind" "$@"
  fx "$tmp/ln_all.wav" "$tmp/ln_head.wav" trim 0 "$xf" fade q "$xf"
  fx "$tmp/ln_all.wav" "$tmp/ln_tail.wav" trim "$len" "$xf" fade q 0 "$xf" "$xf"
  fx "$tmp/ln_all.wav" "$tmp/ln_body.wav" trim "$xf" "$(awk -v a="$len" -v b="$xf" 'BEGIN { printf "%.6f", a - b }')"
  sox -m -v 1 "$tmp/ln_head.wav" -v 1 "$tmp/ln_tail.wav" -e floating-point -b 32 "$tmp/ln_seam.wav"
  chain "$o" "$tmp/ln_seam.wav" "$tmp/ln_body.wav"
}

# say OUT TEXT: a bright, cheerful spoken word or two.
say() {
  espeak-ng -v en-us+f4 -p 78 -s 150 -a 120 -w "$tmp/say.wav" "$2"
  fx "$tmp/say.wav" "$1" vol 0.4 highpass 150 equalizer 3000 1.2q 4 treble 3 8000 \
    compand 0.005,0.08 -60,-60,-30,-14,-10,-8,0,-6 0 -6 0.01 silence 1 0.005 -45d reverse silence 1 0.005 -45d reverse
}

# calc EXPR: floating-point arithmetic (awk), printed with 6 decimals.
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }

# hz NOTE: frequency in Hz of a note name such as A4, C#5 or Bb3 (A4 = 440).
hz() {
  awk -v n="$1" 'BEGIN {
    split("9 11 0 2 4 5 7", base, " ")  # A B C D E F G
    l = index("ABCDEFG", substr(n, 1, 1)); s = base[l]; rest = substr(n, 2)
    if (substr(rest, 1, 1) == "#") { s++; rest = substr(rest, 2) }
    else if (substr(rest, 1, 1) == "b") { s--; rest = substr(rest, 2) }
    m = (rest + 1) * 12 + s
    printf "%.4f", 440 * 2 ^ ((m - 69) / 12)
  }'
}

# bell OUT SECONDS NOTE: a bell-like tone (fundamental and a quieter bright partial).
bell() {
  local f
  f=$(hz "$3")
  syn "$1" synth "$2" sine "$f" synth "$2" sine mix "$(calc "$f * 2.76")" vol 0.8 \
    fade l 0.002 "$2" "$(calc "$2 * 0.97")"
}

# squash FILE: lifts the quiet tail of a short percussive sound (fast compressor), in place,
# so that clicks and clinks sound about as loud as the rest at the same peak.
squash() {
  fx "$1" "$tmp/squash.wav" compand 0.001,0.12 -70,-70,-40,-22,-20,-10,0,-6 0 0 0.002
  mv -f "$tmp/squash.wav" "$1"
}
