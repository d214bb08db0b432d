"""Small additive and subtractive synthesis on plain Python lists (mono, audio.RATE).

Times are in seconds, frequencies in Hz, levels linear. Noise comes from a
random.Random the caller seeds, so every effect is the same on every run.
"""

import math

from audio import RATE

TAU = 2.0 * math.pi


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(dst, src, at=0.0, gain=1.0):
    """Adds src into dst starting at time `at`, growing dst if src runs past its end."""
    start = int(round(at * RATE))
    end = start + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, x in enumerate(src):
        dst[start + i] += x * gain
    return dst


def tone(seconds, freq, env, partials=((1.0, 1.0),), phase=0.0):
    """A sum of sine partials (ratio, level) whose base frequency follows freq(t).

    Phase is integrated, so gliding pitches stay smooth; partials that would pass
    the Nyquist limit are left out.
    """
    n = int(round(seconds * RATE))
    out = [0.0] * n
    ph = phase
    for i in range(n):
        t = i / RATE
        f = freq(t) if callable(freq) else freq
        ph += TAU * f / RATE
        s = 0.0
        for ratio, level in partials:
            if f * ratio < RATE * 0.45:
                s += level * math.sin(ph * ratio)
        out[i] = s * env(t)
    # An envelope that has not quite reached zero would end on a step.
    return fade_tail(out, min(0.008, seconds * 0.2))


def bell(seconds, freq, partials, decay):
    """Struck tone: each partial (ratio, level, decay scale) rings down on its own."""
    n = int(round(seconds * RATE))
    out = [0.0] * n
    for ratio, level, dscale in partials:
        f = freq * ratio
        if f >= RATE * 0.45:
            continue
        w = TAU * f / RATE
        k = 1.0 / (decay * dscale * RATE)
        for i in range(n):
            out[i] += level * math.sin(w * i) * math.exp(-i * k)
    attack = int(0.002 * RATE)
    for i in range(min(attack, n)):
        out[i] *= i / attack
    # Whatever still rings when the buffer ends is faded, not cut.
    return fade_tail(out, min(0.03, seconds * 0.3))


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * RATE)))]


def apply_env(buf, env):
    return [x * env(i / RATE) for i, x in enumerate(buf)]


def lowpass(buf, cutoff):
    """One-pole low-pass; cutoff may be a function of time."""
    out = []
    y = 0.0
    for i, x in enumerate(buf):
        c = cutoff(i / RATE) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(buf, cutoff):
    low = lowpass(buf, cutoff)
    return [x - l for x, l in zip(buf, low)]


def bandpass(buf, centre, q):
    """RBJ band-pass biquad (constant peak gain); centre may be a function of time."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(buf):
        f = centre(i / RATE) if callable(centre) else centre
        w = TAU * f / RATE
        alpha = math.sin(w) / (2.0 * q)
        a0 = 1.0 + alpha
        b0 = alpha / a0
        b2 = -alpha / a0
        a1 = -2.0 * math.cos(w) / a0
        a2 = (1.0 - alpha) / a0
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


# Envelopes: functions of t (seconds) giving a level in [0, 1].

def env_perc(attack, decay):
    """Fast linear rise, exponential fall with time constant `decay`."""
    def e(t):
        if t < attack:
            return t / attack
        return math.exp(-(t - attack) / decay)
    return e


def env_ad(attack, hold, release):
    """Rise, hold, then a raised-cosine fall to silence."""
    def e(t):
        if t < attack:
            return 0.5 - 0.5 * math.cos(math.pi * t / attack)
        t -= attack
        if t < hold:
            return 1.0
        t -= hold
        if t < release:
            return 0.5 + 0.5 * math.cos(math.pi * t / release)
        return 0.0
    return e


def glide(f0, f1, seconds, curve=1.0):
    """Frequency moving from f0 to f1 over `seconds` on a log scale (then held)."""
    def f(t):
        u = min(1.0, max(0.0, t / seconds)) ** curve
        return f0 * (f1 / f0) ** u
    return f


def note_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def fade_tail(buf, seconds):
    """Forces the last `seconds` to fall smoothly to zero, so no effect ends on a click."""
    n = min(len(buf), int(seconds * RATE))
    for i in range(n):
        buf[len(buf) - n + i] *= 0.5 + 0.5 * math.cos(math.pi * i / n)
    return buf
