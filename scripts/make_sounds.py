#!/usr/bin/env python3
"""Synthesises the game's short sound effects into content/sounds/ as 16-bit mono WAV files, one
per sound effect name the game's effect players use (umbrella_open, collect, win, ...).

Every sound is made here from sine waves, noise and envelopes: no recorded or downloaded audio.
The output is committed; run this again after changing a recipe. The same seed gives the same
bytes, so re-running without changes leaves git clean.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def envelope(t, length, attack=0.005, release=0.08):
    """A soft attack and release, so no sound starts or ends with a click."""
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def render(length, voice):
    n = int(length * RATE)
    return [voice(i / RATE) * envelope(i / RATE, length) for i in range(n)]


def sweep(f0, f1, length, shape="sine"):
    """A tone gliding from f0 to f1 Hz (exponentially: it sounds even to the ear)."""
    phase = [0.0]

    def voice(t):
        f = f0 * (f1 / f0) ** (t / length)
        phase[0] += 2 * math.pi * f / RATE
        s = math.sin(phase[0])
        if shape == "soft-square":
            s = math.tanh(3 * s)
        return s * (1 - t / length) ** 0.5

    return render(length, voice)


def noise(length, rng, lowpass=0.2, decay=4.0):
    state = [0.0]

    def voice(t):
        state[0] += lowpass * (rng.uniform(-1, 1) - state[0])
        return state[0] * math.exp(-decay * t) * 2.5

    return render(length, voice)


def chord(freqs, length, decay=3.0, delay=0.0):
    def voice(t):
        if t < delay:
            return 0.0
        u = t - delay
        return sum(math.sin(2 * math.pi * f * u) for f in freqs) / len(freqs) * math.exp(-decay * u)

    return render(length, voice)


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def arpeggio(notes, step, tail, decay=6.0):
    tracks = []
    for k, f in enumerate(notes):
        tracks.append(chord([f, f * 2], step * (len(notes) - k) + tail, decay, delay=step * k))
    return [s / 1.5 for s in mix(*tracks)]


def write(name, samples, volume=0.5):
    peak = max(1e-9, max(abs(s) for s in samples))
    frames = b"".join(struct.pack("<h", int(max(-1, min(1, s / peak * volume)) * 32767)) for s in samples)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(7)
    write("umbrella_open", mix(sweep(300, 700, 0.18), noise(0.18, rng, 0.5, 18)), 0.45)
    write("umbrella_close", mix(sweep(650, 280, 0.16), noise(0.14, rng, 0.5, 22)), 0.4)
    write("umbrella_break", mix(noise(0.35, rng, 0.6, 9), sweep(500, 90, 0.3, "soft-square")), 0.55)
    write("repair", arpeggio([523.25, 659.25, 783.99], 0.06, 0.2), 0.45)
    write("collect", arpeggio([880.0, 1318.5], 0.05, 0.18, 9), 0.4)
    write("fan", noise(0.6, rng, 0.08, 0.8), 0.35)
    write("rain", noise(0.8, rng, 0.7, 0.5), 0.25)
    write("win", arpeggio([523.25, 659.25, 783.99, 1046.5], 0.11, 0.5, 3.5), 0.5)
    write("fail", arpeggio([392.0, 329.63, 261.63], 0.13, 0.4, 4), 0.45)
    write("tap", sweep(900, 700, 0.05), 0.3)


if __name__ == "__main__":
    main()
