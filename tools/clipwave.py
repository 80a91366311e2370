#!/usr/bin/python3
"""Turns raw speech into a finished voice clip, or synthesises the tone.

  clipwave.py voice <in.f32> <out.wav>   mono 16 kHz float32 in, shaped clip out
  clipwave.py tone <out.wav>             the five-second tone

Only the Python standard library is used and every step is plain arithmetic,
so the same input always gives the same bytes. The WAVE header is written
here because sox may add a LIST chunk, and the clips carry nothing but the
canonical 44-byte header and the samples.
"""
import array
import math
import struct
import sys

FULL_SCALE = 32768
VOICE_RATE = 16000
VOICE_PEAK_DBFS = -6.0
LONGEST_FRAMES = 15023  # 938.9 ms at 16 kHz: no clip may outlast this
LEAD_MS = 4.0  # kept before the first sample above 1 % of full scale
TAIL_MS = 10.0  # kept after the last one
THRESHOLD = 0.01

TONE_RATE = 44100
TONE_FRAMES = 5816
TONE_HZ = 426.0
TONE_LEFT_PEAK = 2645
TONE_RIGHT_GAIN = 0.62
# Envelope milestones of the tone in (ms, relative amplitude): silent start,
# a fast attack, the crest near 34 ms, then a smooth fade to nothing.
TONE_ENVELOPE = [
    (0.0, 0.0),
    (2.42, 0.0),
    (2.80, 0.72),
    (34.0, 1.0),
    (56.0, 0.6),
    (88.0, 0.2),
    (104.0, 0.07),
    (124.0, 0.006),
    (131.9, 0.0),
]


def to_int16(x):
    return max(-FULL_SCALE, min(FULL_SCALE - 1, math.floor(x * FULL_SCALE + 0.5)))


def write_wave(path, channels, rate, samples):
    data = array.array("h", samples)
    if sys.byteorder != "little":
        data.byteswap()
    body = data.tobytes()
    block_align = channels * 2
    header = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * block_align, block_align, 16)
    header += b"data" + struct.pack("<I", len(body))
    with open(path, "wb") as out:
        out.write(header + body)


def shape_voice(raw_path, wav_path):
    signal = array.array("f")
    with open(raw_path, "rb") as raw:
        signal.frombytes(raw.read())
    if sys.byteorder != "little":
        signal.byteswap()
    gain = 10 ** (VOICE_PEAK_DBFS / 20) / max(abs(x) for x in signal)
    signal = [x * gain for x in signal]
    loud = [i for i, x in enumerate(signal) if abs(x) > THRESHOLD]
    first = max(0, loud[0] - int(LEAD_MS * VOICE_RATE / 1000))
    last = min(len(signal), loud[-1] + 1 + int(TAIL_MS * VOICE_RATE / 1000))
    clip = signal[first:last]
    if len(clip) > LONGEST_FRAMES:
        sys.exit(f"{wav_path}: {len(clip)} frames, longer than {LONGEST_FRAMES}; speak faster")
    write_wave(wav_path, 1, VOICE_RATE, [to_int16(x) for x in clip])


def envelope(ms):
    for (t0, a0), (t1, a1) in zip(TONE_ENVELOPE, TONE_ENVELOPE[1:]):
        if t0 <= ms <= t1:
            # Raised-cosine steps keep the fade free of corners, so no
            # harmonics are added to the sine.
            w = (1 - math.cos(math.pi * (ms - t0) / (t1 - t0))) / 2
            return a0 + (a1 - a0) * w
    return 0.0


def make_tone(wav_path):
    # The sine starts a fraction of a period before the envelope opens, so
    # that its first crest falls inside the attack.
    phase_start_ms = 2.2
    wave = []
    for n in range(TONE_FRAMES):
        ms = n * 1000.0 / TONE_RATE
        wave.append(envelope(ms) * math.sin(2 * math.pi * TONE_HZ * (ms - phase_start_ms) / 1000))
    scale = TONE_LEFT_PEAK / FULL_SCALE / max(abs(x) for x in wave)
    frames = []
    for x in wave:
        frames.append(to_int16(x * scale))
        frames.append(to_int16(x * scale * TONE_RIGHT_GAIN))
    write_wave(wav_path, 2, TONE_RATE, frames)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "voice":
        shape_voice(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "tone":
        make_tone(sys.argv[2])
    else:
        sys.exit(__doc__)
