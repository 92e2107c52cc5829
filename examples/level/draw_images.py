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

The rectangles below are those of level_skin.txt: the controls sit exactly on the
panels drawn for them. Everything is drawn at four times the size and reduced with a
box filter, as resources/draw_images.py does for the tuner (whose PNG writer this
script uses, so both products' images have the same chunk layout).
"""
import importlib.util
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "tuner_images", os.path.join(HERE, "..", "..", "resources", "draw_images.py"))
tuner = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(tuner)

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


def controls_page():
    img = Image.new("RGB", (s(W), s(H)))
    body(ImageDraw.Draw(img))
    return img.resize((W, H), Image.BOX)


def background():
    out = Image.new("RGB", (W, H * PAGES))
    for i, page in enumerate((meters_page(), history_page(), controls_page())):
        out.paste(page, (0, i * H))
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
    return {"LEVEL_BG.png": background(), "level_font.png": normal, "level_font_over.png": over}, \
        font_description(widths)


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
    with open(os.path.join(out, "level_font.txt"), "w") as f:
        f.write(description)
    return 0


if __name__ == "__main__":
    sys.exit(main())
