#!/usr/bin/python3
"""Draws Orvane Level's face: the page backgrounds and its bitmap skin font.

    /usr/bin/python3 examples/level/draw_images.py [OUTPUT_FOLDER]
    /usr/bin/python3 examples/level/draw_images.py --check [FOLDER]

--check draws everything in memory and compares it with the files beside this script
(or in FOLDER): the images may differ by 2 in a channel (a font rasteriser's
rounding), the font description must be the same text. It fails when someone changed
the files or the script without the other.

Needs Debian's python3-pil and fonts-dejavu-core. Files:

  LEVEL_BG.png         400 x 780, 8-bit RGB: three 400 x 260 page frames stacked,
                       1 Meters, 2 History, 3 Controls (header and body only)
  level_font.txt       skin font description: CharHeight, CharDefaultWidth, CharWidth
  level_font.png       its glyphs, codes 32..126 side by side, 16-bit RGBA, light ink
  level_font_over.png  the same glyphs in the over-0-dB red
  LEVEL_KNOB.png       the gain knob of the Controls page: 31 frames of 40 x 40 in a column
  LEVEL_POLARITY.png   the polarity switch: 2 frames of 56 x 20 (normal, inverted)
  LEVEL_CLEAR.png      the clear-history command: 2 frames of 96 x 20 (up, pressed)
  LEVEL_LEDS.png       the Controls page's output meter: 21 frames of 7 x 80 in a row,
                       0 to 20 segments lit

The rectangles below are those of level_skin.txt: the controls sit exactly on the
panels drawn for them. Everything is drawn at four times the size and reduced with a
box filter, as resources/draw_images.py does for the tuner (whose PNG writer this
script uses, so both products' images have the same chunk layout).
"""
import importlib.machinery
import math
import os
import sys
import types

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
# The tuner's drawing helpers, loaded by path: both scripts are called draw_images.
_tuner_loader = importlib.machinery.SourceFileLoader(
    "tuner_images", os.path.join(HERE, "..", "..", "resources", "draw_images.py"))
tuner = types.ModuleType(_tuner_loader.name)
_tuner_loader.exec_module(tuner)

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
CONDENSED_BOLD = os.path.join(FONT_DIR, "DejaVuSansCondensed-Bold.ttf")
SS = tuner.SS

W, H = 400, 260
PAGES = 3
HEADER_H = 31

# Controls of the skin (x, y, w, h).
LEVEL_L = (30, 50, 249, 14)     # JtDefFracMeter LevelL, 50 segments of 1.2 dB
LEVEL_R = (30, 90, 249, 14)     # JtDefFracMeter LevelR
PEAK_L = (290, 49, 100, 16)     # JtDefPeak PeakL
PEAK_R = (290, 89, 100, 16)     # JtDefPeak PeakR
SEG_L = (26, 136, 16, 99)       # JtDefMeter SegL, bottom to top, 20 segments of 3 dB
SEG_R = (48, 136, 16, 99)       # JtDefMeter SegR
TEXT_PEAK_L = (134, 139, 134, 18)  # JtTextPeak PeakL (skin font)
TEXT_PEAK_R = (134, 160, 134, 18)  # JtTextPeak PeakR
STATUS = (284, 139, 106, 39)    # JtFeatureText Status (skin font)
WAVE = (14, 50, 372, 80)        # JtWave History, levels PeakL and PeakR
ZOOM_WAVE = (14, 160, 372, 90)  # JtZoomWave History (74 of wave, 16 of zoom strip)
SELECTORS = (212, 5, 180, 22)   # left free for the page selectors

# The palette of the tuner's face, with the meters' colours.
BODY_TOP = tuner.BODY_TOP
BODY_BOTTOM = tuner.BODY_BOTTOM
PANEL = tuner.PANEL
LABEL = tuner.LABEL
TITLE = tuner.TITLE
RULE = tuner.RULE
ACCENT = tuner.IN_TUNE
DIM_LABEL = (84, 92, 102)
LEFT_INK = (72, 196, 255)   # the left channel's stroke
RIGHT_INK = (46, 232, 118)  # the right channel's stroke

FONT_HEIGHT = 14
FONT_INK = (214, 224, 234)
FONT_OVER_INK = (255, 92, 76)

s = tuner.s
box = tuner.box
font = tuner.font
text_left = tuner.text_left
text_centred = tuner.text_centred
recessed_panel = tuner.recessed_panel
mix = tuner.mix


def text_right(d, right, cy, text, fnt, fill):
    l, t, r, b = d.textbbox((0, 0), text, font=fnt)
    d.text((s(right) - r, s(cy) - (t + b) / 2), text, font=fnt, fill=fill)


def panel_around(d, rect, pad=0):
    x, y, w, h = rect
    recessed_panel(d, x - pad, y - pad, w + 2 * pad, h + 2 * pad)


# ---------------------------------------------------------------- pages

def body(d):
    for y in range(s(H)):
        d.line([(0, y), (s(W), y)], fill=mix(BODY_TOP, BODY_BOTTOM, y / (s(H) - 1)))
    # The header every page shares: the name, its mark and a rule; the selectors'
    # place on the right stays plain body.
    text_left(d, 12, 14, "ORVANE", font(BOLD, 13), TITLE, spacing=1.6)
    l, t, r, b = d.textbbox((0, 0), "ORVANE", font=font(BOLD, 13))
    level_x = 12 + (r - l) / SS + 1.6 * 6 + 4
    text_left(d, level_x, 14, "LEVEL", font(BOLD, 13), ACCENT, spacing=1.6)
    d.rectangle(box(12, 23, 18, 2), fill=ACCENT)
    d.rectangle(box(9, HEADER_H, W - 18, 1), fill=RULE)


def caption(d, x, cy, text, colour=LABEL):
    text_left(d, x, cy, text, font(CONDENSED_BOLD, 8), colour, spacing=0.6)


def meters_page():
    img = Image.new("RGB", (s(W), s(H)))
    d = ImageDraw.Draw(img)
    body(d)
    small = font(CONDENSED_BOLD, 8)

    # Output level, one bar per channel on a -60..0 dBFS scale; the scale between the
    # bars marks every tenth segment (12 dB).
    caption(d, 12, 41, "OUTPUT LEVEL  dBFS")
    caption(d, PEAK_L[0], 41, "PEAK HOLD")
    for rect, name in ((LEVEL_L, "L"), (LEVEL_R, "R")):
        panel_around(d, rect, 2)
        text_centred(d, 19, rect[1] + rect[3] / 2, name, font(BOLD, 9), TITLE)
    for rect in (PEAK_L, PEAK_R):
        panel_around(d, rect, 1)
    x0, y_top, y_bottom = LEVEL_L[0], LEVEL_L[1] + LEVEL_L[3] + 2, LEVEL_R[1] - 2
    for n, label in ((0, "-60"), (10, "-48"), (20, "-36"), (30, "-24"), (40, "-12"), (50, "0")):
        tx = x0 + 5 * n - 1 if n else x0
        colour = ACCENT if n == 50 else LABEL
        d.rectangle(box(tx - 0.5, y_top + 1, 1, 3), fill=colour)
        d.rectangle(box(tx - 0.5, y_bottom - 4, 1, 3), fill=colour)
        text_centred(d, tx, (y_top + y_bottom) / 2, label, small, colour)

    # Segment columns: 20 segments of 3 dB, a scale beside them every 15 dB.
    caption(d, 12, 124, "SEGMENTS")
    for rect, name in ((SEG_L, "L"), (SEG_R, "R")):
        panel_around(d, rect, 2)
        text_centred(d, rect[0] + rect[2] / 2, rect[1] + rect[3] + 9, name, font(BOLD, 9), TITLE)
    top = SEG_L[1]
    for n, label in ((20, "0"), (15, "-15"), (10, "-30"), (5, "-45"), (0, "-60")):
        ty = top + 5 * (20 - n) - 1 if n < 20 else top
        colour = ACCENT if n == 20 else LABEL
        d.rectangle(box(SEG_R[0] + SEG_R[2] + 3, ty - 0.5, 3, 1), fill=colour)
        text_left(d, SEG_R[0] + SEG_R[2] + 9, ty, label, small, colour)

    # Peaks as text and the status of the output, in the skin font.
    caption(d, 118, 124, "PEAK")
    panel_around(d, (118, TEXT_PEAK_L[1], 150, TEXT_PEAK_R[1] + TEXT_PEAK_R[3] - TEXT_PEAK_L[1]), 2)
    for rect, name in ((TEXT_PEAK_L, "L"), (TEXT_PEAK_R, "R")):
        text_centred(d, 125, rect[1] + rect[3] / 2, name, font(BOLD, 9), DIM_LABEL)
    caption(d, STATUS[0], 124, "STATUS")
    panel_around(d, STATUS, 2)

    # How to read it.
    notes = font(CONDENSED_BOLD, 8)
    text_left(d, 118, 202, "HOLD 1.5 s, THEN FALLING 20 dB/s", notes, DIM_LABEL, spacing=0.4)
    text_left(d, 118, 214, "CLICK A PEAK TO RESET IT", notes, DIM_LABEL, spacing=0.4)
    d.rectangle(box(118, 224, 272, 1), fill=RULE)
    return img.resize((W, H), Image.BOX)


def history_page():
    img = Image.new("RGB", (s(W), s(H)))
    d = ImageDraw.Draw(img)
    body(d)
    small = font(CONDENSED_BOLD, 8)
    caption(d, 12, 41, "ENVELOPE")
    l, t, r, b = d.textbbox((0, 0), "RIGHT DOWN", font=small)
    text_right(d, 388, 41, "RIGHT DOWN", small, RIGHT_INK)
    text_right(d, 388 - (r - l) / SS - 10, 41, "LEFT UP", small, LEFT_INK)
    for rect in (WAVE, ZOOM_WAVE):
        panel_around(d, rect, 2)
    caption(d, 12, 150, "ZOOM")
    # The time runs to the right: the newest column is now; 7.4 s fit in the width.
    for rect in (WAVE,):
        x, y, w, h = rect
        text_left(d, x, y + h + 7, "-7.4 s", small, DIM_LABEL)
        text_right(d, x + w, y + h + 7, "NOW", small, LABEL)
    text_right(d, 388, 150, "DRAG THE SLIDER, CTRL-CLICK FOR 1.00x", small, DIM_LABEL)
    # The zoom slider's track along the strip, with marks where the box's centre
    # stands at 0.10x, 1.00x and 10.00x (a logarithmic travel).
    x, y, w, h = ZOOM_WAVE
    strip_top = y + h - 16
    travel = w - 41
    d.rectangle(box(x, strip_top, w, 1), fill=RULE)
    d.rectangle(box(x + 21, strip_top + 7.5, travel, 1), fill=RULE)
    for position in (0, travel / 2, travel):
        d.rectangle(box(x + 20.5 + position, strip_top + 4, 1, 8), fill=DIM_LABEL)
    return img.resize((W, H), Image.BOX)


def background():
    out = Image.new("RGB", (W, H * PAGES))
    for i, page in enumerate((meters_page(), history_page(), controls_page())):
        out.paste(page, (0, i * H))
    return out


# ---------------------------------------------------------------- controls page
# The Controls page and the images its controls draw with (helper input-b's part).

KNOB_GAIN = (12, 48, 64, 80)      # JtKnob Gain
IMG_POT = (84, 62, 40, 40)        # JtImgPot Gain, LEVEL_KNOB frames
GAIN_VALUE = (78, 108, 52, 16)    # JtValue Gain
KNOB_BALANCE = (154, 48, 64, 80)  # JtKnob Balance
DEF_POT = (226, 62, 40, 40)       # JtDefPot Balance
KNOB_DIM = (298, 48, 44, 80)      # JtKnobButton Dim
KNOB_UNITY = (346, 48, 44, 80)    # JtKnobCommand Unity
MUTE_SWITCH = (12, 136, 96, 20)   # JtDefSwitch Mute
MUTE_TEXT = (114, 136, 56, 20)    # JtTextSwitch Mute
POLARITY = (176, 136, 56, 20)     # JtImgSwitch Polarity, LEVEL_POLARITY frames
DIM_BUTTON = (238, 136, 72, 20)   # JtTextButton Dim
RESET_PEAKS = (316, 136, 74, 20)  # JtTextCommand ResetPeaks
ROUTES = [(12 + 95 * i, 164, 89, 18) for i in range(4)]  # JtDefRadio Route 0..3
GAIN_FIELD = (12, 190, 186, 18)   # JtField Gain
BALANCE_DIAL = (204, 189, 186, 20)  # JtDialField Balance
CLEAR_HISTORY = (12, 220, 96, 20)   # JtImgCommand ResetHistory, LEVEL_CLEAR frames
OUT_LEFT = (134, 48, 7, 80)       # JtImgMeter SegL, LEVEL_LEDS frames
OUT_RIGHT = (143, 48, 7, 80)      # JtImgFracMeter LevelR, LEVEL_LEDS frames
LED_SEGMENTS = 20

KNOB_FRAMES = 31
KNOB_SIZE = 40
SWITCH_SIZE = (56, 20)
CLEAR_SIZE = (96, 20)


def controls_page():
    img = Image.new("RGB", (s(W), s(H)))
    d = ImageDraw.Draw(img)
    body(d)
    caption(d, 12, 41, "GAIN")
    caption(d, 154, 41, "BALANCE")
    caption(d, 298, 41, "DIM")
    caption(d, 346, 41, "UNITY")
    # The image pot and the drawn pot sit on panels of their own.
    for rect in (IMG_POT, DEF_POT):
        x, y, w, h = rect
        panel_around(d, (x - 2, y - 2, w + 4, h + 4))
    small = font(CONDENSED_BOLD, 8)
    text_centred(d, IMG_POT[0] + IMG_POT[2] / 2, IMG_POT[1] - 8, "dB", small, DIM_LABEL)
    text_centred(d, DEF_POT[0] + DEF_POT[2] / 2, DEF_POT[1] - 8, "L  R", small, DIM_LABEL)
    panel_around(d, GAIN_VALUE, 1)
    panel_around(d, (OUT_LEFT[0], OUT_LEFT[1], OUT_RIGHT[0] + OUT_RIGHT[2] - OUT_LEFT[0], OUT_LEFT[3]), 1)
    text_centred(d, OUT_LEFT[0] + 3.5, OUT_LEFT[1] + OUT_LEFT[3] + 6, "L", small, DIM_LABEL)
    text_centred(d, OUT_RIGHT[0] + 3.5, OUT_RIGHT[1] + OUT_RIGHT[3] + 6, "R", small, DIM_LABEL)
    caption(d, 12, 159, "ROUTE")
    d.rectangle(box(9, 214, W - 18, 1), fill=RULE)
    text_left(d, 118, 230, "DRAG UP OR RIGHT - SHIFT FINE - CTRL-CLICK DEFAULT", small, DIM_LABEL, spacing=0.4)
    return img.resize((W, H), Image.BOX)


def knob_frame(value):
    """One frame of the gain knob: a dark cap, an arc lit up to the value, and a
    pointer, from the lower left (value 0) clockwise to the lower right (value 1)."""
    size = s(KNOB_SIZE)
    img = Image.new("RGB", (size, size), PANEL)
    d = ImageDraw.Draw(img)
    c = size / 2
    r = size / 2 - s(2)
    start = 135  # PIL angles: clockwise from 3 o'clock; 135 is the lower left
    d.arc((c - r, c - r, c + r, c + r), start, start + 270, fill=RULE, width=s(3))
    if value > 0:
        d.arc((c - r, c - r, c + r, c + r), start, start + 270 * value, fill=ACCENT, width=s(3))
    cap = r - s(5)
    d.ellipse((c - cap, c - cap, c + cap, c + cap), fill=(52, 60, 70))
    angle = math.radians(start + 270 * value)
    tip = cap - s(2)
    d.line((c, c, c + math.cos(angle) * tip, c + math.sin(angle) * tip), fill=TITLE, width=s(2))
    return img.resize((KNOB_SIZE, KNOB_SIZE), Image.BOX)


def knob_strip():
    out = Image.new("RGB", (KNOB_SIZE, KNOB_SIZE * KNOB_FRAMES))
    for i in range(KNOB_FRAMES):
        out.paste(knob_frame(i / (KNOB_FRAMES - 1)), (0, i * KNOB_SIZE))
    return out


def polarity_frame(inverted):
    w, h = SWITCH_SIZE
    img = Image.new("RGB", (s(w), s(h)), PANEL)
    d = ImageDraw.Draw(img)
    edge = ACCENT if inverted else RULE
    d.rectangle(box(0, 0, w, h), fill=edge)
    d.rectangle(box(2, 2, w - 4, h - 4), fill=(18, 52, 34) if inverted else PANEL)
    # A wave, upright or upside down.
    points = []
    for k in range(41):
        t = k / 40
        y = math.sin(t * 2 * math.pi) * (h / 2 - 6) * (-1 if inverted else 1)
        points.append((s(8 + t * 18), s(h / 2 + y)))
    d.line(points, fill=TITLE if inverted else LABEL, width=s(1.5))
    text_left(d, 30, h / 2, "INV" if inverted else "NORM", font(CONDENSED_BOLD, 8),
              TITLE if inverted else LABEL, spacing=0.4)
    return img.resize((w, h), Image.BOX)


def polarity_frames():
    w, h = SWITCH_SIZE
    out = Image.new("RGB", (w, 2 * h))
    out.paste(polarity_frame(False), (0, 0))
    out.paste(polarity_frame(True), (0, h))
    return out


def led_frame(lit):
    """The output meter beside the gain: 20 segments of 3 dB from the bottom, lit up
    to `lit`; the top two red."""
    w, h = OUT_LEFT[2], OUT_LEFT[3]
    img = Image.new("RGB", (s(w), s(h)), PANEL)
    d = ImageDraw.Draw(img)
    pitch = h / LED_SEGMENTS
    for k in range(LED_SEGMENTS):
        top = h - (k + 1) * pitch + 0.5
        on = (255, 92, 76) if k >= LED_SEGMENTS - 2 else ACCENT
        d.rectangle(box(1, top, w - 2, pitch - 1), fill=on if k < lit else (31, 37, 44))
    return img.resize((w, h), Image.BOX)


def led_strip():
    w, h = OUT_LEFT[2], OUT_LEFT[3]
    out = Image.new("RGB", (w * (LED_SEGMENTS + 1), h))
    for k in range(LED_SEGMENTS + 1):
        out.paste(led_frame(k), (k * w, 0))
    return out


def clear_frame(pressed):
    w, h = CLEAR_SIZE
    img = Image.new("RGB", (s(w), s(h)), RULE)
    d = ImageDraw.Draw(img)
    d.rectangle(box(0, 0, w, h), fill=tuner.PANEL_EDGE_LIGHT if not pressed else ACCENT)
    d.rectangle(box(1, 1, w - 2, h - 2), fill=(46, 52, 60) if not pressed else (18, 52, 34))
    text_centred(d, w / 2, h / 2 + (1 if pressed else 0), "CLEAR HISTORY", font(CONDENSED_BOLD, 8),
                 TITLE, spacing=0.4)
    return img.resize((w, h), Image.BOX)


def clear_frames():
    w, h = CLEAR_SIZE
    out = Image.new("RGB", (w, 2 * h))
    out.paste(clear_frame(False), (0, 0))
    out.paste(clear_frame(True), (0, h))
    return out


# ---------------------------------------------------------------- skin font

def glyph_widths(fnt):
    """Width of every printable character: its advance rounded up, at least 1."""
    return [max(1, int(math.ceil(fnt.getlength(chr(k)) / SS - 0.05))) for k in range(32, 127)]


def font_strip(ink):
    fnt = font(CONDENSED_BOLD, 11)
    widths = glyph_widths(fnt)
    ascent, descent = fnt.getmetrics()
    baseline_top = (s(FONT_HEIGHT) - (ascent + descent)) / 2
    strip = Image.new("RGBA", (sum(widths), FONT_HEIGHT), (0, 0, 0, 0))
    x = 0
    for k, w in zip(range(32, 127), widths):
        cell = Image.new("L", (s(w), s(FONT_HEIGHT)), 0)
        ImageDraw.Draw(cell).text((0, baseline_top), chr(k), font=fnt, fill=255)
        coverage = cell.resize((w, FONT_HEIGHT), Image.BOX)
        glyph = Image.new("RGBA", (w, FONT_HEIGHT), ink + (0,))
        glyph.putalpha(coverage)
        strip.paste(glyph, (x, 0))
        x += w
    return strip, widths


def font_description(widths):
    common = max(set(widths), key=lambda w: (widths.count(w), -w))
    lines = ["# Orvane Level's skin font: DejaVu Sans Condensed Bold, 11 pixels, drawn by",
             "# draw_images.py with level_font.png (and level_font_over.png, the same glyphs in",
             "# red). Codes 32..126 side by side; these are their widths.",
             "CharHeight %d" % FONT_HEIGHT,
             "CharDefaultWidth %d" % common]
    for k, w in zip(range(32, 127), widths):
        if w != common:
            lines.append("CharWidth %d %d" % (k, w))
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- files

def images():
    normal, widths = font_strip(FONT_INK)
    over, _ = font_strip(FONT_OVER_INK)
    return {"LEVEL_BG.png": background(), "level_font.png": normal, "level_font_over.png": over,
            "LEVEL_KNOB.png": knob_strip(), "LEVEL_POLARITY.png": polarity_frames(),
            "LEVEL_CLEAR.png": clear_frames(), "LEVEL_LEDS.png": led_strip()}, font_description(widths)


def check(folder):
    drawn, description = images()
    bad = []
    for name, img in drawn.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            bad.append("%s: missing" % name)
            continue
        stored = Image.open(path)
        mode = "RGBA" if img.mode == "RGBA" else "RGB"
        a, b = img.convert(mode), stored.convert(mode)
        if a.size != b.size:
            bad.append("%s: %dx%d, the script draws %dx%d" % (name, b.width, b.height, a.width, a.height))
            continue
        worst = max(abs(x - y) for pa, pb in zip(a.getdata(), b.getdata()) for x, y in zip(pa, pb))
        if worst > 2:
            bad.append("%s: differs from what the script draws by up to %d" % (name, worst))
    path = os.path.join(folder, "level_font.txt")
    if not os.path.exists(path) or open(path).read() != description:
        bad.append("level_font.txt: not the description the script writes")
    for line in bad:
        print(line)
    if bad:
        print("run /usr/bin/python3 examples/level/draw_images.py to rewrite the files from the script")
    return 0 if not bad else 1


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        return check(sys.argv[2] if len(sys.argv) > 2 else HERE)
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    os.makedirs(out, exist_ok=True)
    drawn, description = images()
    tuner.write_png(os.path.join(out, "LEVEL_BG.png"), drawn["LEVEL_BG.png"], False, 4)
    tuner.write_png(os.path.join(out, "level_font.png"), drawn["level_font.png"], True, 1)
    tuner.write_png(os.path.join(out, "level_font_over.png"), drawn["level_font_over.png"], True, 1)
    for name in ("LEVEL_KNOB.png", "LEVEL_POLARITY.png", "LEVEL_CLEAR.png", "LEVEL_LEDS.png"):
        tuner.write_png(os.path.join(out, name), drawn[name], False, 1)
    with open(os.path.join(out, "level_font.txt"), "w") as f:
        f.write(description)
    return 0


if __name__ == "__main__":
    sys.exit(main())
