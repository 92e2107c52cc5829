#!/usr/bin/python3
"""The test signal for Orvane Level's editor, and what its Meters page must show.

    level_meters.py signal OUT.wav --left A --right B [--seconds S]
    level_meters.py check SHOT.png --left A --right B [--gain-db G] [--golden DIR] [--update]
    level_meters.py history SHOT.png --left A --right B --at SECONDS

signal writes a 32-bit float stereo WAV at 44100 Hz: a 441 Hz sine (100 samples a
period, so its crest is sampled exactly) of amplitude A on the left and B on the
right.

check reads a screenshot of the editor window (its top-left corner at the client's
origin) and compares the Meters page with what the signal must give, computed here
from the samples alone: the peak of each channel (times the gain), its level on the
-60..0 dBFS scale, the lit segments of every drawn meter, the fill of the boxed peak
(the over colour above 0 dB) and the ink of its text against a golden picture of that
text (written with --update, checked by eye). The rectangles, directions and colours
come from the skin text, so the layout is not restated here.

history reads a screenshot of the History page taken SECONDS after the signal began:
every history step (0.02 s) of the steady tone holds each channel's amplitude, so the
newest columns (at the right) show the left stroke rising and the right one falling
exactly that far from the centre, and the columns older than the signal are empty.
"""
import math
import os
import struct
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = os.path.join(HERE, "..", "..", "..", "examples", "level", "level_skin.txt")
RATE = 44100
FREQ = 441.0
TOLERANCE = 3  # per channel: the screen's rounding


def samples(amplitude, seconds):
    n = int(RATE * seconds)
    # float32, as the WAV stores them
    return [struct.unpack("<f", struct.pack("<f", amplitude * math.sin(2 * math.pi * FREQ * i / RATE)))[0]
            for i in range(n)]


def write_wav(path, left, right):
    frames = b"".join(struct.pack("<ff", l, r) for l, r in zip(left, right))
    fmt = struct.pack("<HHIIHH", 3, 2, RATE, RATE * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(frames)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(frames)) + frames)


def read_skin():
    colours, controls = {}, []
    for line in open(SKIN):
        line = line.split("#", 1)[0]
        words = [w.strip('"') for w in line.split()]
        if len(words) >= 6 and words[0] == "AddResource" and words[2] == "RGBColour":
            colours[words[1]] = tuple(int(v) for v in words[3:6])
        elif len(words) >= 7 and words[0] == "AddControl":
            page, x, y, w, h = (int(v) for v in words[1:6])
            controls.append({"page": page, "rect": (x, y, w, h), "keyword": words[6], "args": words[7:]})
    return colours, controls


def expected(peak):
    """What the effect's documented scales make of a linear peak."""
    db = 20 * math.log10(peak) if peak > 1e-6 else -120.0
    fraction = min(1.0, max(0.0, (db + 60) / 60))
    segments = min(20, max(0, int(math.floor((db + 60) / 3))))
    return db, fraction, segments


def close(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def ink_mask(shot, rect, reference):
    """Where the screenshot differs from what lies under the text: the text's ink."""
    left, top, right, bottom = rect
    ink = Image.new("L", (right - left, bottom - top))
    for yy in range(top, bottom):
        for xx in range(left, right):
            ink.putpixel((xx - left, yy - top), 0 if close(shot.getpixel((xx, yy)), reference(xx, yy)) else 255)
    return ink


def compare_ink(ink, golden, text, update, what):
    name = os.path.join(golden, "level_%s.png" % "".join(ch if ch.isalnum() or ch in ".-" else "_" for ch in text))
    if update:
        ink.save(name)
    if not os.path.exists(name):
        return ["%s: no golden picture %s of '%s' (run with --update, then look at it)" % (what, name, text)]
    if list(Image.open(name).convert("L").getdata()) != list(ink.getdata()):
        return ["%s: the ink is not that of '%s' in %s" % (what, text, name)]
    print("ok: %s shows '%s'" % (what, text))
    return []


def check(shot_path, left, right, gain_db, golden, update):
    gain = 10 ** (gain_db / 20)
    peaks = {"L": max(abs(v) for v in samples(left, 0.1)) * gain,
             "R": max(abs(v) for v in samples(right, 0.1)) * gain}
    colours, controls = read_skin()
    shot = Image.open(shot_path).convert("RGB")
    background = Image.open(os.path.join(os.path.dirname(SKIN), "LEVEL_BG.png")).convert("RGB")
    problems = []
    for c in controls:
        if c["page"] not in (0, 1):
            continue
        x, y, w, h = c["rect"]
        feature = c["args"][0] if c["args"] else ""
        channel = feature[-1:]
        if channel not in peaks:
            continue
        db, fraction, segment_count = expected(peaks[channel])
        if c["keyword"] in ("JtDefFracMeter", "JtDefMeter"):
            direction = c["args"][1].lower()
            horizontal = direction not in ("toptobottom", "bottomtotop")
            length = w if horizontal else h
            total = (length + 1) // 5
            lit = int(fraction * total + 0.5) if c["keyword"] == "JtDefFracMeter" else min(segment_count, total)
            on, off = colours[c["args"][4]], colours[c["args"][3]]
            shown = []
            for i in range(total):
                p = 5 * i + 2
                px = shot.getpixel((x + p, y + h // 2) if horizontal else (x + w // 2, y + p))
                if close(px, on):
                    shown.append(i)
                elif not close(px, off):
                    problems.append("%s segment %d shows %s, neither on nor off" % (feature, i, px))
            from_far_end = direction in ("righttoleft", "bottomtotop")
            want = list(range(total - lit, total)) if from_far_end else list(range(lit))
            if shown != want:
                problems.append("%s: %d segments lit, the signal's %.2f dB gives %d" % (feature, len(shown), db, lit))
            else:
                print("ok: %s lights %d of %d segments for %.2f dB" % (feature, lit, total, db))
        elif c["keyword"] == "JtDefPeak":
            over = db > 0
            fill = colours[c["args"][3] if over else c["args"][2]]
            inner = (x + 2, y + 2, x + w - 2, y + h - 2)
            corner = shot.getpixel((inner[0], inner[1]))
            if not close(corner, fill):
                problems.append("%s box is %s, wanted %s (%s)" % (feature, corner, fill, "over" if over else "normal"))
            text = "Peak: %.1f dB" % db
            ink = ink_mask(shot, inner, lambda xx, yy: fill)
            problems += compare_ink(ink, golden, "box " + text, update, feature)
        elif c["keyword"] == "JtTextPeak":
            text = "Peak: %.1f dB" % db
            rect = (x, y, x + w, y + h)
            ink = ink_mask(shot, rect, lambda xx, yy: background.getpixel((xx, yy)))
            problems += compare_ink(ink, golden, "text " + text + (" over" if db > 0 else ""), update, feature)
    for c in controls:
        if c["keyword"] == "JtFeatureText" and c["args"][0] == "Status" and c["page"] in (0, 1):
            x, y, w, h = c["rect"]
            text = ("+%.1f dB" if gain_db > 0 else "%.1f dB") % gain_db
            ink = ink_mask(shot, (x, y, x + w, y + h), lambda xx, yy: background.getpixel((xx, yy)))
            problems += compare_ink(ink, golden, "status " + text, update, "Status")
    for p in problems:
        print("FAIL: " + p)
    return 1 if problems else 0


def check_history(shot_path, left, right, at):
    colours, controls = read_skin()
    shot = Image.open(shot_path).convert("RGB")
    problems = []
    steps = int(at / 0.02)
    for c in controls:
        if c["page"] != 2 or c["keyword"] not in ("JtWave", "JtZoomWave"):
            continue
        x, y, w, h = c["rect"]
        area = h - 16 if c["keyword"] == "JtZoomWave" else h
        centre, half = area // 2, area * 0.5
        up, down, line = (colours[n] for n in c["args"][3:6])
        # Python rounds half to even, as the controls do.
        top = max(0, centre - round(left * half))
        bottom = min(area, centre + round(right * half))
        shown = 0
        for col in range(w - 1, -1, -1):
            rows_up = [r for r in range(area) if close(shot.getpixel((x + col, y + r)), up)]
            rows_down = [r for r in range(area) if close(shot.getpixel((x + col, y + r)), down)]
            lines = {r for r in range(area) if close(shot.getpixel((x + col, y + r)), line)}
            want_up = [r for r in range(top, centre) if r not in lines]
            want_down = [r for r in range(centre, bottom) if r not in lines]
            if rows_up == want_up and rows_down == want_down:
                shown += 1
                continue
            if rows_up or rows_down:
                if shown < steps - 10:
                    problems.append("%s column %d: rows %s up, %s down; the signal gives %s and %s" %
                                    (c["keyword"], col, rows_up, rows_down, want_up, want_down))
                    break
            # Older than the signal: nothing but lines from here on to the left.
            older = [cc for cc in range(col, -1, -1)
                     if any(close(shot.getpixel((x + cc, y + r)), up) or close(shot.getpixel((x + cc, y + r)), down)
                            for r in range(area))]
            if older:
                problems.append("%s: strokes in column %d, older than the signal" % (c["keyword"], older[0]))
            break
        if abs(shown - steps) > 10:
            problems.append("%s: %d columns show the tone, %.2f s of it make %d" % (c["keyword"], shown, at, steps))
        elif not problems:
            print("ok: %s shows the tone's envelope in its newest %d columns (%.2f s make %d)" %
                  (c["keyword"], shown, at, steps))
    for p in problems:
        print("FAIL: " + p)
    return 1 if problems else 0


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    options = {"--left": 0.0, "--right": 0.0, "--seconds": 3.0, "--gain-db": 0.0, "--at": 0.0}
    golden, update = os.path.join(HERE, "..", "editor_golden"), False
    i = 3
    while i < len(argv):
        if argv[i] == "--update":
            update = True
            i += 1
        elif argv[i] == "--golden":
            golden = argv[i + 1]
            i += 2
        else:
            options[argv[i]] = float(argv[i + 1])
            i += 2
    if argv[1] == "signal":
        write_wav(argv[2], samples(options["--left"], options["--seconds"]),
                  samples(options["--right"], options["--seconds"]))
        return 0
    if argv[1] == "history":
        return check_history(argv[2], options["--left"], options["--right"], options["--at"])
    if argv[1] == "check":
        return check(argv[2], options["--left"], options["--right"], options["--gain-db"], golden, update)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
