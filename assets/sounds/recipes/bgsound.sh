# Background music: a bouncy 32-second tune in C (melody, plucked chords, bass, drums) that loops
# 120 beats a minute; every time below counts eighth notes (0.25 s, exactly 11025 samples), so
# the four voices stay aligned to the sample. Each note fades to silence within its own length,
# which keeps the joins between notes, and the loop point, free of clicks.
loop=1
e=0.25

# note FILE VOICE NOTE EIGHTHS: one note of a voice, cached by name.
note() {
  local f=$1 voice=$2 n=$3 len f0
  len=$(calc "$4 * $e")
  [ -f "$f" ] && return 0
  if [ "$n" = R ]; then
    silence "$f" "$len"
    return 0
  fi
  f0=$(hz "$n")
  case $voice in
    lead) syn "$f" synth "$len" triangle "$f0" synth "$len" sine mix "$(calc "$f0 * 2")" \
      vol 0.6 fade l 0.004 "$len" "$(calc "$len - 0.01")" ;;
    bass) syn "$f" synth "$len" square "$f0" synth "$len" sine mix "$f0" vol 0.5 lowpass 700 \
      fade q 0.006 "$len" "$(calc "$len * 0.5")" ;;
  esac
}

# voice OUT VOICE "NOTE:EIGHTHS ...": a monophonic line, note after note.
voice() {
  local o=$1 v=$2 parts=() tok n d
  for tok in $3; do
    n=${tok%:*} d=${tok#*:}
    note "$tmp/${v}_${n}_$d.wav" "$v" "$n" "$d"
    parts+=("$tmp/${v}_${n}_$d.wav")
  done
  chain "$o" "${parts[@]}"
}

# Melody: 16 bars of 8 eighths; chords C Am F G C Am F G | F G C Am F G C G.
lead="E5:2 G5:2 C6:2 G5:2  A5:2 G5:1 E5:1 C5:2 E5:2  F5:2 A5:2 C6:2 A5:1 F5:1  G5:3 F5:1 E5:2 D5:2
      E5:1 E5:1 G5:2 C6:2 E6:2  D6:2 C6:2 A5:2 E5:2  F5:1 G5:1 A5:2 G5:2 F5:2  D5:2 E5:1 F5:1 G5:2 R:2
      A5:2 C6:2 A5:2 F5:2  B5:2 D6:2 B5:2 G5:2  C6:1 B5:1 C6:1 D6:1 E6:2 C6:2  A5:2 C6:2 E6:2 C6:2
      F5:2 A5:2 C6:2 F6:2  E6:2 D6:2 C6:2 B5:2  C6:2 G5:2 E5:2 G5:2  D5:2 G5:2 B5:2 R:2"
chords="C Am F G C Am F G F G C Am F G C G"

bassline="" stabs=""
for c in $chords; do
  case $c in
    C) r=C3 f=G2 tones="C4 E4 G4" ;;
    Am) r=A2 f=E3 tones="A3 C4 E4" ;;
    F) r=F2 f=C3 tones="F3 A3 C4" ;;
    G) r=G2 f=D3 tones="G3 B3 D4" ;;
  esac
  bassline+=" $r:2 $r:1 $f:1 $r:2 $f:2"
  # plucked chord on every off-beat
  if [ ! -f "$tmp/chord_$c.wav" ]; then
    parts=()
    for t in $tones; do
      syn "$tmp/ch_$t.wav" synth "$e" pluck "$(hz "$t")" fade l 0.002 "$e" "$(calc "$e - 0.01")"
      parts+=("$tmp/ch_$t.wav")
    done
    mix "$tmp/chord_$c.wav" "${parts[@]}"
  fi
  stabs+=" $tmp/rest.wav $tmp/chord_$c.wav $tmp/rest.wav $tmp/chord_$c.wav"
  stabs+=" $tmp/rest.wav $tmp/chord_$c.wav $tmp/rest.wav $tmp/chord_$c.wav"
done
silence "$tmp/rest.wav" "$e"

# Drums, one eighth a slot: K kick, S snare, H hi-hat, X kick and hi-hat.
syn "$tmp/K.wav" synth "$e" sine 110/45 fade l 0.002 "$e" 0.2
syn "$tmp/H.wav" synth "$e" whitenoise vol 0.3 highpass 7000 fade l 0.001 "$e" 0.23
syn "$tmp/Sn.wav" synth "$e" whitenoise vol 0.5 bandpass 1800 0.7q fade l 0.001 "$e" 0.22
syn "$tmp/St.wav" synth "$e" sine 220/160 vol 0.5 fade l 0.001 "$e" 0.2
mix "$tmp/S.wav" "$tmp/Sn.wav" "$tmp/St.wav"
mix "$tmp/X.wav" "$tmp/K.wav" "$tmp/H.wav"
beat=()
for bar in $(seq 16); do
  for s in X H S H X K S H; do beat+=("$tmp/$s.wav"); done
done

voice "$tmp/lead.wav" lead "$lead"
voice "$tmp/bass.wav" bass "$bassline"
# shellcheck disable=SC2086
chain "$tmp/stabs.wav" $stabs
chain "$tmp/drums.wav" "${beat[@]}"
sox -m -v 0.34 "$tmp/lead.wav" -v 0.3 "$tmp/bass.wav" -v 0.17 "$tmp/stabs.wav" -v 0.19 "$tmp/drums.wav" \
  -e floating-point -b 32 "$out"
