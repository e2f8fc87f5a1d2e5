#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/audio/ (mono, 16-bit, 22050 Hz WAV).

Only the standard library is used, and the output is deterministic: running the
script again rewrites the same bytes. Loops (engine, horn, siren, music) hold a
whole number of cycles of every tone they contain, so they repeat without a click.

Usage: scripts/make_sounds.py [output-dir]   (default: assets/audio beside this script)
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


def frames(seconds):
    return int(round(seconds * RATE))


def write_wav(path, samples):
    """Writes samples in -1..1 as 16-bit mono, clipping anything outside."""
    data = bytearray()
    for s in samples:
        v = max(-1.0, min(1.0, s))
        data += struct.pack("<h", int(round(v * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


def envelope(i, n, attack, release):
    """Linear attack and release, in frames, over an n-frame note."""
    a = min(1.0, i / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / release) if release > 0 else 1.0
    return a * r


def note_freq(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def mix(length, parts):
    """Adds (start frame, samples) parts into one buffer of `length` frames."""
    out = [0.0] * length
    for start, samples in parts:
        for k, s in enumerate(samples):
            if 0 <= start + k < length:
                out[start + k] += s
    return out


def tone(freq, seconds, amp=0.5, attack=0.005, release=0.05, harmonics=(1.0,), decay=0.0):
    n = frames(seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(h * math.sin(TAU * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        e = envelope(i, n, frames(attack), frames(release)) * math.exp(-decay * t)
        out.append(amp * e * v)
    return out


def engine_loop():
    # 1 s: a 50 Hz rumble with a 25 Hz throb; every component has whole cycles.
    n = frames(1.0)
    rng = random.Random(1)
    grit = [rng.uniform(-1, 1) for _ in range(441)]  # repeats 50 times a second
    out = []
    for i in range(n):
        t = i / RATE
        body = sum(math.sin(TAU * 50 * k * t) / k for k in range(1, 9))
        throb = 0.75 + 0.25 * math.sin(TAU * 25 * t)
        out.append(0.35 * throb * body + 0.05 * grit[i % len(grit)])
    return out


def horn():
    # 1 s loop of two square-ish tones a major third apart (440 and 554 Hz).
    n = frames(1.0)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for f in (440, 554):
            v += sum(math.sin(TAU * f * k * t) / k for k in (1, 3, 5, 7))
        out.append(0.22 * v)
    return out


def siren():
    # 2 s loop sweeping 600..1200 Hz once a second; the phase ends on a whole cycle.
    n = frames(2.0)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 900 + 300 * math.sin(TAU * t)
        phase += f / RATE
        out.append(0.4 * math.sin(TAU * phase) + 0.1 * math.sin(TAU * 2 * phase))
    return out


def button_click():
    n = frames(0.05)
    rng = random.Random(2)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(math.exp(-t * 120) * (0.5 * math.sin(TAU * 2000 * t) + 0.3 * rng.uniform(-1, 1)))
    return out


def checkpoint():
    return mix(frames(0.4), [
        (0, tone(880, 0.15, amp=0.4, release=0.03, harmonics=(1.0, 0.3))),
        (frames(0.12), tone(1320, 0.28, amp=0.4, release=0.15, harmonics=(1.0, 0.3), decay=4)),
    ])


def completion():
    # Rising major arpeggio, then the chord held.
    steps = [3, 7, 10, 15]  # C5 E5 G5 C6
    parts = [(frames(0.15 * k), tone(note_freq(s), 0.5, amp=0.25, harmonics=(1.0, 0.4, 0.2), decay=2))
             for k, s in enumerate(steps)]
    parts += [(frames(0.6), tone(note_freq(s), 0.9, amp=0.15, release=0.5, harmonics=(1.0, 0.3)))
              for s in steps]
    return mix(frames(1.5), parts)


def failure():
    steps = [-2, -3, -4, -9]  # falling, ending low
    parts = [(frames(0.25 * k), tone(note_freq(s), 0.35 if k < 3 else 0.6, amp=0.3,
                                     harmonics=(1.0, 0.5, 0.25), release=0.12, decay=1.5))
             for k, s in enumerate(steps)]
    return mix(frames(1.35), parts)


def key_hit():
    return tone(1500, 0.25, amp=0.35, attack=0.001, release=0.05, harmonics=(1.0, 0.0, 0.4), decay=14)


def time_bonus():
    return mix(frames(0.4), [
        (0, tone(1046.5, 0.1, amp=0.35, release=0.02)),
        (frames(0.1), tone(1318.5, 0.1, amp=0.35, release=0.02)),
        (frames(0.2), tone(1568.0, 0.2, amp=0.35, release=0.1, decay=6)),
    ])


def countdown_tick():
    # A short woodblock-like knock: low enough to sit under the engine, sharp enough to
    # count by.
    return tone(1200, 0.08, amp=0.45, attack=0.001, release=0.03, harmonics=(1.0, 0.0, 0.3), decay=40)


def music(chords, melody, beat_sec, bass_every, lead_harmonics):
    """Eight bars of four beats; every note ends inside the loop so it repeats cleanly."""
    length = frames(beat_sec * 32)
    parts = []
    for bar, chord in enumerate(chords):
        start = frames(bar * 4 * beat_sec)
        for s in chord:
            parts.append((start, tone(note_freq(s - 12), 4 * beat_sec, amp=0.07, attack=0.2, release=0.4)))
        for b in range(0, 8, bass_every):
            parts.append((start + frames(b * beat_sec / 2),
                          tone(note_freq(chord[0] - 24), beat_sec / 2 * bass_every * 0.9, amp=0.16,
                               release=0.05, harmonics=(1.0, 0.5, 0.3))))
    for k, s in enumerate(melody):
        if s is None:
            continue
        parts.append((frames(k * beat_sec), tone(note_freq(s), beat_sec * 0.9, amp=0.14, release=0.08,
                                                  harmonics=lead_harmonics, decay=1.5)))
    return mix(length, parts)


C, G, AM, F, DM, EM = [3, 7, 10], [10, 14, 17], [0, 3, 7], [8, 12, 15], [5, 8, 12], [7, 10, 14]


def menu_music():
    chords = [C, G, AM, F, C, G, F, G]
    melody = [15, None, 14, 12, 14, None, 10, None, 12, None, 10, 7, 8, None, None, None,
              15, None, 17, 15, 14, None, 10, None, 12, 10, 8, 7, 10, None, None, None]
    return music(chords, melody, 0.35, 4, (1.0, 0.2))


def gameplay_music():
    chords = [AM, F, C, G, AM, F, G, EM]
    melody = [12, 15, 19, 15, 12, 15, 20, 19, 15, 19, 22, 19, 14, 17, 22, 17,
              12, 15, 19, 15, 12, 15, 20, 19, 14, 17, 22, 17, 11, 14, 19, None]
    return music(chords, melody, 0.25, 1, (1.0, 0.5, 0.33, 0.25))


SOUNDS = {
    "engine_loop": engine_loop,
    "horn": horn,
    "siren": siren,
    "button_click": button_click,
    "checkpoint": checkpoint,
    "completion": completion,
    "failure": failure,
    "menu_music": menu_music,
    "gameplay_music": gameplay_music,
    "key_hit": key_hit,
    "time_bonus": time_bonus,
    "countdown_tick": countdown_tick,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "audio")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, make())
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
