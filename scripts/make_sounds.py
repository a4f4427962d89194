#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/ as 16-bit mono WAV files, one per sound
effect name the game's effect players use (umbrella_open, collect, win, ...): short effects, the
loops heard while in a zone (wind, gust, rain) and a quiet music loop.

Loops are rendered on a circle: whatever rings past the end wraps around to the start, so the last
sample runs into the first without a click. Levels are set here as peaks: effects near -4 dBFS,
loops lower, the music lowest, so every effect stands out over the music; the game's mixer limits
the sum at -1 dBFS.

Every sound is made here from sine waves, noise and envelopes: no recorded or downloaded audio.
The output is committed; run this again after changing a recipe. The same seed gives the same
bytes, so re-running without changes leaves git clean.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
# content/sounds/, or CONTENT_DIR/sounds/ when a content folder is given (the check that the
# committed sounds are what this writes uses a temporary one).
OUT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else
                   os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"), "sounds")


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


def wrap(samples, length):
    """Folds a rendering longer than `length` seconds onto a loop of exactly that length."""
    n = int(length * RATE)
    out = [0.0] * n
    for i, v in enumerate(samples):
        out[i % n] += v
    return out


def loop_noise(length, rng, lowpass, swell):
    """Filtered noise whose loudness follows swell(t) (t in 0..length, periodic), as a loop."""
    n = int(length * RATE)
    fade = int(0.03 * RATE)
    state = 0.0
    raw = []
    for _ in range(n + fade):
        state += lowpass * (rng.uniform(-1, 1) - state)
        raw.append(state)
    # The noise that runs on past the end crossfades into the start, so sample n-1 runs into 0.
    out = raw[:n]
    for k in range(fade):
        a = k / fade
        out[k] = out[k] * a + raw[n + k] * (1 - a)
    return [v * swell(i / RATE) for i, v in enumerate(out)]


def pluck(f, length, decay):
    return [math.sin(2 * math.pi * f * i / RATE) * math.exp(-decay * i / RATE) * min(1.0, i / (0.004 * RATE))
            for i in range(int(length * RATE))]


def music(rng):
    """Eight seconds of soft pad chords and a gentle pluck line, 120 beats a minute."""
    beat = 0.5
    bar = 4 * beat
    chords = [[261.63, 329.63, 392.0], [220.0, 261.63, 329.63], [174.61, 220.0, 261.63], [196.0, 246.94, 293.66]]
    total = int(4 * bar * RATE)
    out = [0.0] * total
    for b, notes in enumerate(chords):
        start = int(b * bar * RATE)
        pad_len = bar + 0.6
        for f in notes:
            for i in range(int(pad_len * RATE)):
                t = i / RATE
                env = min(1.0, t / 0.4) * min(1.0, max(0.0, (pad_len - t) / 0.6))
                out[(start + i) % total] += 0.18 * env * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t))
        line = [notes[0] * 2, notes[1] * 2, notes[2] * 2, notes[1] * 2]
        for k, f in enumerate(line):
            at = start + int(k * beat * RATE)
            for i, v in enumerate(pluck(f, 1.2, 5.0)):
                out[(at + i) % total] += 0.35 * v
        bass = pluck(notes[0] / 2, bar, 2.0)
        for i, v in enumerate(bass):
            out[(start + i) % total] += 0.45 * v
    return out


def drops(length, rng, count):
    """Raindrop ticks scattered over a loop."""
    n = int(length * RATE)
    out = [0.0] * n
    for _ in range(count):
        at = rng.randrange(n)
        f = rng.uniform(2500, 5000)
        amp = rng.uniform(0.2, 0.6)
        for i in range(int(0.02 * RATE)):
            out[(at + i) % n] += amp * math.sin(2 * math.pi * f * i / RATE) * math.exp(-250 * i / RATE)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(7)
    write("umbrella_open", mix(sweep(300, 700, 0.18), noise(0.18, rng, 0.5, 18)), 0.6)
    write("umbrella_close", mix(sweep(650, 280, 0.16), noise(0.14, rng, 0.5, 22)), 0.55)
    write("umbrella_break", mix(noise(0.35, rng, 0.6, 9), sweep(500, 90, 0.3, "soft-square")), 0.65)
    write("repair", arpeggio([523.25, 659.25, 783.99], 0.06, 0.2), 0.6)
    write("collect", arpeggio([880.0, 1318.5], 0.05, 0.18, 9), 0.55)
    write("win", arpeggio([523.25, 659.25, 783.99, 1046.5], 0.11, 0.5, 3.5), 0.65)
    write("fail", arpeggio([392.0, 329.63, 261.63], 0.13, 0.4, 4), 0.6)
    write("tap", mix(sweep(1400, 900, 0.04), noise(0.03, rng, 0.8, 60)), 0.55)
    # A falling whistle: the runner tumbling off the track or knocked off its feet.
    write("fall", mix(sweep(900, 180, 0.55), noise(0.5, rng, 0.3, 6)), 0.6)
    # Loops: wind lifting the runner (low, steady), gusts against it (swelling whooshes), rain.
    write("wind", loop_noise(2.0, rng, 0.05, lambda t: 0.8 + 0.2 * math.sin(2 * math.pi * t)), 0.42)
    write("gust", loop_noise(1.5, rng, 0.25, lambda t: 0.25 + 0.75 * math.cos(math.pi * t / 0.75) ** 2), 0.5)
    rain_hiss = loop_noise(2.0, rng, 0.6, lambda t: 1.0)
    write("rain", mix([0.5 * v for v in rain_hiss], drops(2.0, rng, 60)), 0.4)
    write("music", music(rng), 0.22)


if __name__ == "__main__":
    main()
