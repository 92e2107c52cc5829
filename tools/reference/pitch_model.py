#!/usr/bin/env python3
"""Straight-line Python model of the tuner's pitch analysis and tuning result.

Written independently of the C++ so that the two can be compared sample by
sample: a misreading of the rules on either side shows up as a mismatch in the
expectation files this script writes (tests/fixtures/analysis-reference/).

Python floats are IEEE doubles, and every expression below keeps the operand
order of the rules it models (no algebraic rewriting), so the doubles agree bit
for bit with a C++ build that does not contract multiply-adds.

Usage:
    pitch_model.py --write DIR     regenerate the expectation files
    pitch_model.py --check DIR     recompute and compare with the files in DIR
"""

import argparse
import math
import os
import struct
import sys

FLOAT_MAX = 3.4028234663852886e38  # largest 32-bit float, the "no score yet" value
LIST_SIZE = 12


def to_float32(x):
    """Round a double to the nearest 32-bit float and widen it again."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def float32_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def double_hex(x):
    return "%016x" % struct.unpack("<Q", struct.pack("<d", x))[0]


def round_half_even(x):
    # Python's round() on a float rounds halves to even.
    return int(round(x))


def ieee_div(a, b):
    """a / b with IEEE results for a zero divisor (Python would raise)."""
    if b != 0:
        return a / b
    if a == 0 or a != a:
        return math.nan
    return math.copysign(math.inf, a) * math.copysign(1.0, b)


def trunc(x):
    return int(math.trunc(x))


INT32_MIN = -(2 ** 31)
INT32_MAX = 2 ** 31 - 1


def timeout_samples(x):
    """trunc(x) + 1 held to the int32 range the plug-in counts in; infinities saturate."""
    if x == math.inf:
        return INT32_MAX
    if x == -math.inf:
        return INT32_MIN
    return max(INT32_MIN, min(INT32_MAX, trunc(x) + 1))


def wrap12(i):
    return 0 if i + 1 == LIST_SIZE else i + 1


# ---------------------------------------------------------------- pre-filter


class PreFilter:
    def __init__(self, rate):
        self.rate = rate
        self.cutoff = rate * 0.5
        self.output = 0.0
        self.b0 = 1.0
        self.b1 = self.b2 = self.a1 = self.a2 = 0.0
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.compute()

    def compute(self):
        f = self.cutoff if self.cutoff < 3000 else 3000.0
        w = f * 6.283185307179586 / self.rate
        alpha = math.sin(w) * 0.7062687723113772
        k = 1 / (1 + alpha)
        cw = math.cos(w)
        self.b0 = 0.5 * (1 - cw) * k
        self.b1 = (1 - cw) * k
        self.b2 = self.b0
        self.a1 = -2 * cw * k
        self.a2 = (1 - alpha) * k

    def reset(self):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.output = 0.0

    def step(self, s):
        y = self.b0 * s + self.b1 * self.x1 + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2 = self.x1
        self.x1 = s
        self.y2 = self.y1 + 1e-25
        self.y1 = y
        self.output = y
        return y


# ---------------------------------------------------------- polarity tracker


class PolarityTracker:
    def __init__(self, rate):
        self.rate = rate
        self.length = 2 * round_half_even(rate * 0.06666666666666667) + 3
        self.ring = [0.0] * self.length
        self.w = 0
        # None is "no position": unequal to every ring index.
        self.entries = [None] * LIST_SIZE
        self.next = 0
        self.oldest = 0
        self.previous = 0.0
        self.period = 0.0
        self.threshold = 10.0 ** -4
        self.longest = round_half_even(rate * 0.03333333333333333)
        self.shortest = round_half_even(rate * 0.0006666666666666666)

    def back(self, pos, n):
        pos -= n
        if pos < 0:
            pos += self.length
        return pos

    def step(self, v):
        t = self.threshold
        w = self.w
        self.period = 0.0
        self.ring[w] = v
        if self.previous <= t and v > t:
            if self.oldest != self.next:
                best_score = FLOAT_MAX
                best = None
                best_d = 0
                k = self.oldest
                while k != self.next:
                    pos = self.entries[k]
                    assert pos is not None, "a live list entry without a position"
                    d = w - pos
                    if d < 0:
                        d += self.length
                    if self.shortest <= d <= self.longest:
                        step = trunc(d / 22) + 1
                        p = w
                        q = pos
                        total = 0.0
                        peak = 0.0
                        for _ in range(20):
                            p = self.back(p, step)
                            q = self.back(q, step)
                            a = self.ring[p]
                            b = self.ring[q]
                            total = total + abs(a - b)
                            peak = max(peak, a, b, -a, -b)
                        if peak > 0:
                            score = total / (peak * 20)
                            if score < 0.15 and score < best_score:
                                best_score = score
                                best = k
                                best_d = d
                    k = wrap12(k)
                if best is not None:
                    c0 = self.ring[w]
                    c1 = self.ring[self.back(w, 1)]
                    mpos = self.entries[best]
                    m0 = self.ring[mpos]
                    m1 = self.ring[self.back(mpos, 1)]
                    # A stale entry (its samples overwritten) can give a zero divisor.
                    self.period = best_d - ieee_div(c0 - t, c0 - c1) + ieee_div(m0 - t, m0 - m1)
                    self.oldest = wrap12(best)
            self.entries[self.next] = w
            self.next = wrap12(self.next)
            if self.next == self.oldest:
                self.oldest = wrap12(self.oldest)
        w += 1
        if w == self.length:
            w = 0
        self.w = w
        if self.entries[self.oldest] == w:
            self.oldest = wrap12(self.oldest)
        self.previous = v


# --------------------------------------------------------------- stabiliser


def ratio(a, b):
    return a / b if a >= b else b / a


class PeriodStabiliser:
    def __init__(self):
        self.required = 16
        self.factor = 16.0
        self.reset()

    def reset(self):
        self.count = 0
        self.candidate = 0.0
        self.candidate_timeout = 0
        self.accepted = 0.0
        self.accepted_timeout = 0

    def tick(self):
        if self.candidate != 0:
            self.candidate_timeout -= 1
            if self.candidate_timeout <= 0:
                self.candidate = 0.0
                self.candidate_timeout = 0
                self.count = 0
        if self.accepted != 0:
            self.accepted_timeout -= 1
            if self.accepted_timeout <= 0:
                self.accepted_timeout = 0
                self.accepted = 0.0

    def accept(self, d):
        self.accepted = d
        self.count = 0
        self.accepted_timeout = timeout_samples(d * self.factor)

    def update(self, d):
        if self.accepted != 0 and ratio(d, self.accepted) < 1.1:
            self.accept(d)
        elif self.candidate != 0:
            if ratio(d, self.candidate) < 1.1:
                self.count += 1
                if self.count >= self.required:
                    self.accept(d)
            else:
                self.count = 0
        self.candidate = d
        self.candidate_timeout = timeout_samples(d * self.factor)


# ------------------------------------------------------------ tuning result

NOTE_NAMES = ["A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"]


class TuningResult:
    def __init__(self, rate):
        x = -3.321928094887362 / (0.5 * rate + 1)
        n = trunc(x)
        f = x - n
        self.coefficient = 1 - (1 + f * (0.7 + f * (0.25 + f * 0.05))) * 2.0 ** n
        self.interval = 1 - trunc(rate * -0.1)
        self.reference = 440.0
        self.counter = 0
        self.clear()

    def clear(self):
        self.smoothed = 0.0
        self.frequency = 0.0
        self.note = -1
        self.cents = 0
        self.freq_text = ""
        self.note_name = ""
        self.cent_text = ""

    def step(self, accepted, rate):
        """Returns "pub", "clear" or None."""
        if accepted > 0:
            if self.smoothed == 0:
                self.smoothed = accepted
            else:
                self.smoothed = self.smoothed + (accepted - self.smoothed) * self.coefficient
            self.counter += 1
            if self.counter >= self.interval:
                self.publish(rate)
                self.counter = 0
                return "pub"
            return None
        if self.smoothed != 0:
            self.clear()
            return "clear"
        return None

    def publish(self, rate):
        self.frequency = rate / self.smoothed
        s = math.log(self.frequency / self.reference) * 17.31234049066756
        n = math.floor(s + 0.5)
        note = int(math.fmod(n, 12))
        if note < 0:
            note += 12
        self.note = note
        self.cents = round_half_even((s - n) * 100)
        self.freq_text = ("%.2fHz" % self.frequency)[:15]
        self.note_name = NOTE_NAMES[note]
        self.cent_text = ("%+d" % self.cents)[:15]


# ------------------------------------------------------------------ tuner


class Tuner:
    """The per-sample order of the plug-in's audio loop."""

    def __init__(self, rate):
        self.rate = to_float32(rate)  # the host hands the rate over as a float
        r = self.rate
        self.filter = PreFilter(r)
        self.pos = PolarityTracker(r)
        self.neg = PolarityTracker(r)
        self.stab = PeriodStabiliser()
        self.result = TuningResult(r)

    def reset(self):
        self.filter.reset()
        self.stab.reset()
        self.result.counter = 0
        self.result.clear()

    def step(self, left, right):
        s = float(left) + float(right)  # summed in double
        y = self.filter.step(s)
        self.stab.tick()
        self.pos.step(y)
        self.neg.step(-y)
        d = self.neg.period if not (self.neg.period < self.pos.period) else self.pos.period
        # An infinite estimate (a stale entry's zero divisor) is an estimate like any
        # other; NaN (an infinite sample, or 0 / 0) compares unequal to everything and
        # has no timeout, so it counts as none.
        if d != 0 and not math.isnan(d):
            self.stab.update(d)
        event = self.result.step(self.stab.accepted, self.rate)
        return d, event


# ---------------------------------------------------------------- signals
#
# Test signals are built from + - * / only (no library sine), so the C++ test
# can regenerate the same 32-bit samples on every platform. The sine is an odd
# polynomial on [-pi/2, pi/2]; its accuracy does not matter, only that both
# sides compute the same doubles.

PI = 3.141592653589793
HALF_PI = 1.5707963267948966
TWO_PI = 6.283185307179586
SIN_C3 = -0.16666666666666666
SIN_C5 = 0.008333333333333333
SIN_C7 = -0.0001984126984126984
SIN_C9 = 2.7557319223985893e-06
SIN_C11 = -2.505210838544172e-08


def poly_sin(x):
    if x > HALF_PI:
        x = PI - x
    elif x < -HALF_PI:
        x = -PI - x
    x2 = x * x
    return x * (1.0 + x2 * (SIN_C3 + x2 * (SIN_C5 + x2 * (SIN_C7 + x2 * (SIN_C9 + x2 * SIN_C11)))))


SIGNAL_KEYS = ["rate", "length", "f0", "f1", "glide_start", "glide_end",
               "amp", "decay", "stop", "restart", "right_scale", "dc", "burst_every", "burst_len", "burst_switch",
               "burst_every2", "noise", "clip", "hold", "tune", "tune_at", "tune2", "bypass_on", "bypass_off",
               "reconfigure_at"]


def generate(sig):
    """Yields (left, right) 32-bit sample values as Python floats.

    A sine of amplitude amp (times decay each sample), clipped to [-clip, clip]
    when clip > 0, plus dc, held at the value hold from stop until restart; its
    frequency moves linearly from f0 to f1 between glide_start and glide_end. With
    burst_every > 0 the tone sounds only for the first burst_len samples of every
    burst_every (hold between them), each burst starting at phase 0; from sample
    burst_switch on, the bursts come every burst_every2 samples, the first at
    burst_switch (none when burst_every2 is 0). noise adds a uniform value in [-noise/2, noise/2) from a 32-bit
    linear congruential generator while the tone sounds.
    """
    rate = float(sig["rate"])
    f0 = sig["f0"]
    f1 = sig["f1"]
    g0 = sig["glide_start"]
    g1 = sig["glide_end"]
    amp = sig["amp"]
    decay = sig["decay"]
    stop = sig["stop"]
    restart = sig["restart"]
    rscale = sig["right_scale"]
    dc = sig["dc"]
    every = sig["burst_every"]
    burst = sig["burst_len"]
    switch = sig["burst_switch"]
    every2 = sig["burst_every2"]
    noise = sig["noise"]
    clip = sig["clip"]
    hold = sig["hold"]
    seed = 12345
    phase = 0.0
    for i in range(sig["length"]):
        on = i < stop or i >= restart
        period = every if i < switch else every2
        if period > 0:
            k = i % every if i < switch else (i - switch) % every2
            if k == 0:
                phase = 0.0
            on = on and k < burst
        if on:
            seed = (seed * 1664525 + 1013904223) % 4294967296
            tone = amp * poly_sin(phase)
            if clip > 0:
                tone = max(-clip, min(clip, tone))
            value = dc + tone + noise * (seed / 4294967296.0 - 0.5)
        else:
            value = hold
        left = to_float32(value)
        right = to_float32(value * rscale)
        yield left, right
        if i < g0:
            f = f0
        elif i < g1:
            f = f0 + (f1 - f0) * (float(i - g0) / float(g1 - g0))
        else:
            f = f1
        phase = phase + f * TWO_PI / rate
        if phase >= PI:
            phase = phase - TWO_PI
        amp = amp * decay


FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3
MASK64 = (1 << 64) - 1


def fnv_word(h, word, nbytes):
    for i in range(nbytes):
        h ^= (word >> (8 * i)) & 0xFF
        h = (h * FNV_PRIME) & MASK64
    return h


# Each case: a name, the signal (missing keys from DEFAULTS; f1 defaults to f0 and
# stop/restart to "never stops") and how many estimates to list one by one (all of
# them go into the estimate hash).
CASES = [
    ("sine440", dict(rate=44100, length=22050, f0=440.0, amp=0.5), 24),
    ("tone1000", dict(rate=44100, length=13230, f0=1000.0, amp=0.25, right_scale=0.0), 12),
    # a step of a semitone within 10 ms: the display glides
    ("glide440to466", dict(rate=44100, length=57330, f0=440.0, f1=466.16, glide_start=8820,
                           glide_end=9261, amp=0.4), 8),
    # decays below the threshold; the right channel differs, so the sum is not exact in float
    ("decay48k", dict(rate=48000, length=43200, f0=329.63, amp=0.8, decay=0.99975,
                      right_scale=0.3), 8),
    # stops, stays silent for more than two ring lengths (stale list entries come back to
    # life) and starts again
    ("stop440", dict(rate=44100, length=30870, f0=440.0, amp=0.5, stop=9000, restart=22050), 8),
    ("lowE", dict(rate=44100, length=26460, f0=82.41, amp=0.6, right_scale=0.5), 8),
    ("tune445", dict(rate=44100, length=13230, f0=440.0, amp=0.5, tune=445.0), 4),
    # period of exactly the longest distance, then a little longer: no estimates
    ("longest30", dict(rate=44100, length=48510, f0=30.0, f1=29.9, glide_start=22050,
                       glide_end=22051, amp=0.5), 8),
    # distances alternate between 28 (skipped) and 29 (the shortest, examined)
    ("shortest1530", dict(rate=44100, length=13230, f0=1530.0, amp=0.5), 12),
    # a jump of a fifth before the first pitch is accepted (the count starts again), and
    # one after it (the accepted period is not replaced until the new one is confirmed)
    ("jump440to660", dict(rate=44100, length=17640, f0=440.0, f1=660.0, glide_start=600,
                          glide_end=601, amp=0.5), 8),
    ("jump660to440", dict(rate=44100, length=17640, f0=660.0, f1=440.0, glide_start=8820,
                          glide_end=8821, amp=0.5), 8),
    # a few estimates, a pause longer than the candidate's timeout, the tone again
    ("pause440", dict(rate=44100, length=13230, f0=440.0, amp=0.5, stop=600, restart=3000), 8),
    # lopsided around zero: the match score scales by the largest magnitude, not the
    # largest value
    ("offset440", dict(rate=44100, length=22050, f0=440.0, f1=452.0, glide_start=4410,
                       glide_end=17640, amp=0.5, dc=-0.4), 8),
    # a rate whose half is below the nominal cut-off and whose longest period is a half
    # (132.5, to even: 132); the tone's distances alternate between 132 and 133
    ("rate3975", dict(rate=3975, length=7950, f0=29.96, amp=0.5), 8),
    # identical bursts after silence: exactly repeating waveforms, scores of exactly 0
    ("bursts", dict(rate=44100, length=22050, f0=1000.0, amp=0.5, stop=0, restart=4410,
                    burst_every=700, burst_len=44), 12),
    # bursts 700 samples apart, one 350 later, then 770 apart: an estimate whose ratio to
    # the accepted period is exactly 1.1 does not replace it
    ("bursts700to770", dict(rate=44100, length=39690, f0=1000.0, amp=0.5, stop=0, restart=4410,
                            burst_every=700, burst_len=44, burst_switch=22050,
                            burst_every2=770), 4),
    # bypass for a while, and a reset alone (bypass on and off between two samples):
    # the filter and the stabiliser start again, the crossing lists do not
    ("bypass440", dict(rate=44100, length=26460, f0=440.0, amp=0.5, bypass_on=8000,
                       bypass_off=12000), 8),
    ("reset440", dict(rate=44100, length=17640, f0=440.0, amp=0.5, bypass_on=6500,
                      bypass_off=6500), 8),
    # the rate set again while a tone is held: unlike a reset, the crossing lists start empty
    ("reconfigure440", dict(rate=44100, length=17640, f0=440.0, amp=0.5, reconfigure_at=6500), 8),
    # other rates
    ("rate96k", dict(rate=96000, length=28800, f0=110.0, amp=0.5), 8),
    ("rate8000", dict(rate=8000, length=8000, f0=261.63, amp=0.5), 8),
    # Tune moved while the tone is held: the next publication uses the new reference
    ("tune441", dict(rate=44100, length=17640, f0=440.0, amp=0.5, tune_at=7000, tune2=441.0), 4),
    # bursts 700 samples apart with a gap, timed so that the first estimate after it comes
    # in the very sample the accepted period (700, timeout 11201) runs out: the timeout is
    # counted down before the estimate is looked at
    ("timeout700", dict(rate=44100, length=30000, f0=1000.0, amp=0.5, stop=12000, restart=22460,
                        burst_every=700, burst_len=44, burst_switch=22460, burst_every2=700), 4),
    # noisy tones: many extra crossings, a full list, scores near the limit
    ("noisy196", dict(rate=44100, length=22050, f0=196.0, amp=0.4, noise=0.3), 8),
    ("noisy440", dict(rate=44100, length=22050, f0=440.0, amp=0.3, noise=0.3), 8),
    ("noisier440", dict(rate=44100, length=22050, f0=440.0, amp=0.3, noise=0.45), 8),
    ("noisy55", dict(rate=44100, length=30000, f0=55.0, amp=0.3, noise=0.6), 8),
    # faint noise with sparse crossings that never match, so the list holds entries older
    # than the ring until the write position reaches them; then a tone
    ("faint440", dict(rate=44100, length=22000, f0=0.0, f1=440.0, glide_start=16000,
                      glide_end=16001, amp=0.5, noise=0.00017), 8),
    # a low square wave on an offset, its level then held flat above the threshold for
    # 0.15 s (more than a ring length: crossings of the square wave come back to life
    # with flat samples), then a pulse train: its first crossings match revived entries,
    # whose refinement divides by zero, and those infinite estimates reset the count
    # while the pulse train's pitch is being confirmed
    ("flathold", dict(rate=44100, length=64020, f0=42.2, f1=2000.0, glide_start=50745,
                      glide_end=50745, amp=10.0, clip=0.5, dc=0.1, stop=44100, restart=50745,
                      hold=0.05, burst_len=22, burst_switch=50745, burst_every2=322,
                      noise=0.05), 8),
]


DEFAULTS = dict(glide_start=0, glide_end=0, decay=1.0, right_scale=1.0, dc=0.0, burst_every=0,
                burst_len=0, noise=0.0, clip=0.0, hold=0.0, tune=440.0, tune_at=-1, tune2=440.0, bypass_on=-1,
                bypass_off=-1, reconfigure_at=-1)


def run_case(name, sig, listed):
    sig = dict(DEFAULTS, **sig)
    if "f1" not in sig:
        sig["f1"] = sig["f0"]
    if "burst_switch" not in sig:
        sig["burst_switch"] = sig["length"]
        sig["burst_every2"] = sig["burst_every"]
    if "stop" not in sig:
        sig["stop"] = sig["restart"] = sig["length"]
    tuner = Tuner(sig["rate"])
    tuner.result.reference = sig["tune"]
    sample_hash = FNV_OFFSET
    est_hash = FNV_OFFSET
    est_count = 0
    lines = []
    est_lines = []
    events = []
    bypassed = False
    for i, (left, right) in enumerate(generate(sig)):
        sample_hash = fnv_word(sample_hash, float32_bits(left), 4)
        sample_hash = fnv_word(sample_hash, float32_bits(right), 4)
        # Control changes come between samples, before sample i.
        if i == sig["tune_at"]:
            tuner.result.reference = sig["tune2"]
        if i == sig["reconfigure_at"]:
            # the host sets the same rate again: new rings and lists, everything cleared
            tuner = Tuner(sig["rate"])
            tuner.result.reference = sig["tune2"] if 0 <= sig["tune_at"] <= i else sig["tune"]
            events.append("reset %d" % i)
        if i == sig["bypass_on"]:
            # switching bypass on clears the analysis and the result; the trackers keep
            # their rings and crossing lists
            tuner.reset()
            bypassed = True
            events.append("reset %d" % i)
        if i == sig["bypass_off"]:
            bypassed = False
        if bypassed:
            continue
        d, event = tuner.step(left, right)
        if d != 0 and not math.isnan(d):
            est_hash = fnv_word(est_hash, i, 4)
            est_hash = fnv_word(est_hash, struct.unpack("<Q", struct.pack("<d", d))[0], 8)
            est_count += 1
            if len(est_lines) < listed:
                est_lines.append("est %d %s %.6f" % (i, double_hex(d), d))
        if event == "pub":
            r = tuner.result
            events.append("pub %d %s %s %s %d %d" % (i, r.freq_text, r.note_name, r.cent_text,
                                                     r.note, r.cents))
        elif event == "clear":
            events.append("clear %d" % i)
    lines.append("# expected analysis of a generated test signal; regenerate with")
    lines.append("# tools/reference/pitch_model.py --write tests/fixtures/analysis-reference")
    lines.append("# signal: " + name)
    for key in SIGNAL_KEYS:
        lines.append("%s %r" % (key, sig[key]))
    lines.append("samplehash %016x" % sample_hash)
    lines.append("esthash %016x %d" % (est_hash, est_count))
    lines.extend(est_lines)
    lines.extend(events)
    lines.append("end")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    group = ap.add_mutually_exclusive_group(required=True)
    group.add_argument("--write", metavar="DIR")
    group.add_argument("--check", metavar="DIR")
    ap.add_argument("--case", action="append", help="only this case (repeatable)")
    args = ap.parse_args()
    status = 0
    for name, sig, listed in CASES:
        if args.case and name not in args.case:
            continue
        text = run_case(name, sig, listed)
        path = os.path.join(args.write or args.check, name + ".txt")
        if args.write:
            os.makedirs(args.write, exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
            print("wrote", path)
        else:
            with open(path) as f:
                same = f.read() == text
            print(("ok      " if same else "DIFFERS ") + path)
            status |= 0 if same else 1
    return status


if __name__ == "__main__":
    sys.exit(main())
