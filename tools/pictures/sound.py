"""Synthesises the shot sound: the valve's sharp crack, the short hiss of the air and a low thump."""

import math
import random
import struct
import wave

RATE = 44100
LENGTH = 0.32  # seconds


def one_pole_lowpass(samples, cutoff):
    a = math.exp(-2.0 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for s in samples:
        y = (1.0 - a) * s + a * y
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = one_pole_lowpass(samples, cutoff)
    return [s - lo for s, lo in zip(samples, low)]


def shot_sound(path):
    rng = random.Random(1903)
    n = int(RATE * LENGTH)
    noise = [rng.uniform(-1.0, 1.0) for _ in range(n)]

    # The crack: a few milliseconds of bright noise with a very fast decay.
    crack_noise = highpass(noise, 2500.0)
    # The hiss: the same noise darker, dying away within a tenth of a second.
    hiss_noise = one_pole_lowpass(one_pole_lowpass(noise, 3200.0), 5000.0)

    out = []
    for i in range(n):
        t = i / RATE
        crack = crack_noise[i] * math.exp(-t / 0.0016) * 1.6
        hiss = hiss_noise[i] * (1.0 - math.exp(-t / 0.0015)) * math.exp(-t / 0.035) * 2.4
        # The thump: a low tone that drops in pitch as it fades.
        phase = 2.0 * math.pi * (95.0 * t + 60.0 * 0.02 * (1.0 - math.exp(-t / 0.02)))
        thump = math.sin(phase) * (1.0 - math.exp(-t / 0.002)) * math.exp(-t / 0.045) * 0.55
        out.append(crack + hiss + thump)

    # A short fade so the file ends in silence without a click.
    fade = int(0.03 * RATE)
    for i in range(fade):
        out[n - fade + i] *= 1.0 - i / fade
    peak = max(abs(s) for s in out)
    scale = 0.85 * 32767.0 / peak
    frames = b"".join(struct.pack("<h", int(round(s * scale))) for s in out)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
