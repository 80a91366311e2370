#!/bin/sh
# Regenerates the nine clips in assets/clips/ from scratch, byte for byte the
# same on every run. Needs the Debian packages espeak-ng, sox and python3.
#
# espeak-ng 1.51's plain Mandarin voice spells the pinyin of the characters as
# English letters; cmn-latn-pinyin speaks it. The SSML range widens the tones.
set -eu
cd "$(dirname "$0")/.."
out=assets/clips
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# speak <file> <female|male> <text>
speak() {
    case "$2" in
    female) voice="cmn-latn-pinyin+f4" pitch=75 speed=215 ;;
    male) voice="cmn-latn-pinyin+m3" pitch=70 speed=195 ;;
    esac
    espeak-ng -v "$voice" -p "$pitch" -s "$speed" -m -w "$work/speech.wav" \
        "<speak><prosody range=\"x-high\">$3</prosody></speak>"
    # Resampled as float so that sox never dithers; clipwave.py rounds.
    sox "$work/speech.wav" -e floating-point -b 32 -t raw "$work/speech.f32" rate -v 16000
    /usr/bin/python3 tools/clipwave.py voice "$work/speech.f32" "$out/$1"
}

speak female-selected.wav female 女播音员
speak male-selected.wav male 男播音员
speak start-female.wav female 考试开始
speak start-male.wav male 考试开始
speak end-female.wav female 考试结束
speak end-male.wav male 考试结束
speak move-female.wav female 请换桌
speak move-male.wav male 请换桌
/usr/bin/python3 tools/clipwave.py tone "$out/five-second-tone.wav"
