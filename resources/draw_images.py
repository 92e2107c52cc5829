#!/usr/bin/python3
"""Draws the three images of Orvane's face and writes them as PNG files.

    /usr/bin/python3 resources/draw_images.py [OUTPUT_FOLDER]
    /usr/bin/python3 resources/draw_images.py --check [FOLDER]
    /usr/bin/python3 resources/draw_images.py --preview FOLDER

--check draws the images in memory and compares them with the PNG files beside
this script (or in FOLDER) (a channel may differ by 2 for a font rasteriser's rounding); it fails
when someone changed the files or the script without the other. --preview writes
pictures to look at: every frame of both strips on the panel colour, enlarged, and
the whole face for no signal, in tune, 20 cents sharp and 35 cents flat.

Needs Debian's python3-pil and fonts-dejavu-core. The PNG chunks are written here
rather than by PIL so the layout the plug-in's resources are known by stays fixed:

  VORL_BG.png   267 x 206, 8-bit RGB, image data split over six IDAT chunks
  HX_NOTE.png   2067 x 50, 16-bit RGBA, 13 frames of 159 x 50 side by side:
                blank, A, A#, B, C, C#, D, D#, E, F, F#, G, G#
  HX_METER.png  248 x 550, 16-bit RGBA, 22 frames of 248 x 25 stacked:
                idle, then -50 ... +50 cents in steps of 5 (frame 11 in tune)

Every 16-bit sample repeats its high byte in its low byte, so a decoder that keeps
the high byte sees exactly the 8-bit picture drawn here.

Everything is drawn at four times the size and reduced with a box filter, which
gives clean anti-aliased edges without depending on font hinting.
"""
import os
import sys
import zlib

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
CONDENSED_BOLD = os.path.join(FONT_DIR, "DejaVuSansCondensed-Bold.ttf")
SS = 4  # supersampling factor

# Geometry of the skin text: the controls sit exactly on these rectangles.
SKIN_W, SKIN_H = 267, 206
NOTE_RECT = (54, 75, 159, 50)      # x, y, w, h
METER_RECT = (9, 133, 248, 25)
VALUE_RECT = (116, 182, 47, 14)    # reference pitch ("Tune")
FREQ_RECT = (174, 182, 83, 14)     # measured frequency ("FreqStr")

NOTE_NAMES = ["", "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"]
METER_FRAMES = 22
METER_CENTRE = METER_FRAMES // 2  # frame of 0 cents

# Palette: near-black body, recessed panels, cool grey labels, one green for "in tune".
BODY_TOP = (22, 25, 30)
BODY_BOTTOM = (13, 15, 18)
PANEL = (7, 8, 10)
PANEL_EDGE_DARK = (2, 2, 3)
PANEL_EDGE_LIGHT = (46, 52, 60)
LABEL = (134, 144, 156)
TITLE = (232, 236, 240)
RULE = (38, 43, 50)
IN_TUNE = (46, 232, 118)
NOTE_INK = (244, 247, 250)
BAR_IDLE_FILL = (24, 28, 33)
BAR_IDLE_EDGE = (50, 57, 66)
BAR_CENTRE_EDGE = (104, 114, 126)


def font(path, size_px):
    return ImageFont.truetype(path, size_px * SS)


def s(v):
    return int(round(v * SS))


def box(x, y, w, h):
    """A pixel rectangle as PIL's inclusive box at the supersampled scale."""
    return (s(x), s(y), s(x + w) - 1, s(y + h) - 1)


def text_centred(draw, cx, cy, text, fnt, fill, spacing=0.0):
    """Draws text centred on (cx, cy) in pixel units; spacing adds letter spacing."""
    if spacing == 0.0:
        l, t, r, b = draw.textbbox((0, 0), text, font=fnt)
        draw.text((s(cx) - (l + r) / 2, s(cy) - (t + b) / 2), text, font=fnt, fill=fill)
        return
    widths = [draw.textlength(ch, font=fnt) for ch in text]
    total = sum(widths) + s(spacing) * (len(text) - 1)
    l, t, r, b = draw.textbbox((0, 0), text, font=fnt)
    x = s(cx) - total / 2
    for ch, w in zip(text, widths):
        draw.text((x, s(cy) - (t + b) / 2), ch, font=fnt, fill=fill)
        x += w + s(spacing)


def text_left(draw, x, cy, text, fnt, fill, spacing=0.0):
    l, t, r, b = draw.textbbox((0, 0), text, font=fnt)
    px = s(x)
    for ch in text:
        draw.text((px, s(cy) - (t + b) / 2), ch, font=fnt, fill=fill)
        px += draw.textlength(ch, font=fnt) + s(spacing)


def recessed_panel(draw, x, y, w, h):
    """A panel sunk into the body: dark top-left edge, lit bottom-right edge."""
    draw.rectangle(box(x - 1, y - 1, w + 2, h + 2), fill=PANEL_EDGE_LIGHT)
    draw.rectangle(box(x - 1, y - 1, w + 1, h + 1), fill=PANEL_EDGE_DARK)
    draw.rectangle(box(x, y, w, h), fill=PANEL)


# ---------------------------------------------------------------- meter layout

def bar_rects(width, height):
    """The 21 bars of the cent meter, left to right (the same grid as the drawn
    cent display): 10 narrow bars, a wide centre bar, 10 narrow bars."""
    gap, cell = width // 110, width // 22
    bar, wide = cell - gap, width // 11
    # The grid is narrower than the strip; centre it so 0 cents is mid-window.
    shift = (width - (10 * cell + wide + gap + 9 * cell + bar)) // 2
    rects = []
    for i in range(21):
        if i < 10:
            left = i * cell
            right = left + bar
        elif i == 10:
            left = 10 * cell
            right = left + wide
        else:
            left = 10 * cell + wide + gap + (i - 11) * cell
            right = left + bar
        rects.append((left + shift, 0, right + shift, height))
    return rects


def bar_centre_x(i):
    l, _, r, _ = bar_rects(METER_RECT[2], METER_RECT[3])[i]
    return METER_RECT[0] + (l + r) / 2


def lit_colour(distance):
    """Colour of the lit bar by its distance (in bars) from the centre."""
    if distance == 0:
        return IN_TUNE
    if distance == 1:
        return (196, 228, 56)
    if distance <= 3:
        return (255, 196, 44)
    if distance <= 6:
        return (255, 132, 40)
    return (255, 64, 52)


def mix(a, b, t):
    return tuple(int(round(a[k] + (b[k] - a[k]) * t)) for k in range(3))


# ---------------------------------------------------------------- background

def draw_background():
    img = Image.new("RGB", (s(SKIN_W), s(SKIN_H)))
    d = ImageDraw.Draw(img)
    for y in range(s(SKIN_H)):
        d.line([(0, y), (s(SKIN_W), y)], fill=mix(BODY_TOP, BODY_BOTTOM, y / (s(SKIN_H) - 1)))

    # Header: the name, a short green mark and what the instrument is.
    text_left(d, 12, 21, "ORVANE", font(BOLD, 17), TITLE, spacing=2.0)
    d.rectangle(box(12, 33, 22, 2), fill=IN_TUNE)
    l, t, r, b = d.textbbox((0, 0), "CHROMATIC TUNER", font=font(CONDENSED_BOLD, 8))
    tagline_w = (r - l) / SS + 0.6 * 14
    text_left(d, 255 - tagline_w, 22, "CHROMATIC TUNER", font(CONDENSED_BOLD, 8), LABEL, spacing=0.6)
    d.rectangle(box(9, 44, 248, 1), fill=RULE)

    # Note window.
    nx, ny, nw, nh = NOTE_RECT
    text_left(d, nx, 66, "NOTE", font(CONDENSED_BOLD, 8), LABEL, spacing=0.8)
    recessed_panel(d, nx, ny, nw, nh)

    # Cent meter: a recessed slot behind the strip, a tick under every fifth bar and
    # numbers only at the ends and the centre, so the scale stays clear of the
    # read-out captions below it.
    mx, my, mw, mh = METER_RECT
    recessed_panel(d, mx, my, mw, mh)
    small = font(CONDENSED_BOLD, 8)
    for i in (0, 5, 10, 15, 20):
        cx = bar_centre_x(i)
        colour = IN_TUNE if i == 10 else LABEL
        d.rectangle(box(cx - 0.5, my + mh + 1, 1, 3), fill=colour)
        label = {0: "-50", 10: "0", 20: "+50"}.get(i)
        if label:
            text_centred(d, cx, my + mh + 8, label, small, colour)

    # Read-outs: reference pitch (click to type) and measured frequency, each with
    # its caption over its left edge.
    for rect, label in ((VALUE_RECT, "REF PITCH"), (FREQ_RECT, "FREQUENCY")):
        x, y, w, h = rect
        text_left(d, x, y - 5.5, label, small, LABEL, spacing=0.5)
        recessed_panel(d, x, y, w, h)

    return img.resize((SKIN_W, SKIN_H), Image.BOX)



# ---------------------------------------------------------------- note strip

def draw_sharp(d, x, y, height, fill):
    """A sharp sign with the weight of the bold letters: two upright stems and two
    thick beams rising to the right (a font's sharp is too thin at this size)."""
    w = height * 0.62
    stem, beam, rise = height * 0.14, height * 0.19, height * 0.1
    for sx in (x + w * 0.3, x + w * 0.7):
        d.polygon([(s(sx - stem / 2), s(y + rise)), (s(sx + stem / 2), s(y)),
                   (s(sx + stem / 2), s(y + height - rise)), (s(sx - stem / 2), s(y + height))],
                  fill=fill)
    for by in (y + height * 0.3, y + height * 0.62):
        d.polygon([(s(x), s(by + rise)), (s(x + w), s(by - rise)),
                   (s(x + w), s(by - rise + beam)), (s(x), s(by + rise + beam))], fill=fill)
    return w


def draw_note_frame(name):
    w, h = NOTE_RECT[2], NOTE_RECT[3]
    img = Image.new("RGBA", (s(w), s(h)), (0, 0, 0, 0))
    if not name:
        return img.resize((w, h), Image.BOX)
    d = ImageDraw.Draw(img)
    letter = font(BOLD, 52)
    l, t, r, b = d.textbbox((0, 0), name[0], font=letter)
    cap = (b - t) / SS
    sharp_h = cap * 0.74
    sharp_w = sharp_h * 0.62 + 3 if len(name) > 1 else 0
    # The letter's capital height is centred in the frame; a sharp sits high beside it.
    left = w / 2 - ((r - l) / SS + sharp_w) / 2
    top = h / 2 - cap / 2
    d.text((s(left) - l, s(top) - t), name[0], font=letter, fill=NOTE_INK + (255,))
    if sharp_w:
        draw_sharp(d, left + (r - l) / SS + 3, top, sharp_h, NOTE_INK + (255,))
    return img.resize((w, h), Image.BOX)


def draw_note_strip():
    w, h = NOTE_RECT[2], NOTE_RECT[3]
    strip = Image.new("RGBA", (w * len(NOTE_NAMES), h), (0, 0, 0, 0))
    for i, name in enumerate(NOTE_NAMES):
        strip.paste(draw_note_frame(name), (i * w, 0))
    return strip


# ---------------------------------------------------------------- meter strip

def draw_meter_frame(frame):
    w, h = METER_RECT[2], METER_RECT[3]
    img = Image.new("RGBA", (s(w), s(h)), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    bars = bar_rects(w, h)
    lit = frame - 1 if frame > 0 else None  # bar index, 10 = centre
    in_tune = lit == 10
    for i, (l, t, r, b) in enumerate(bars):
        if in_tune and i in (9, 11):
            continue  # room for the pointers
        inset = 2 if i != 10 else 1  # the centre bar stands taller than the rest
        rect = (s(l), s(t + inset), s(r) - 1, s(b - inset) - 1)
        edge = BAR_CENTRE_EDGE if i == 10 else BAR_IDLE_EDGE
        fill = BAR_IDLE_FILL
        if in_tune:
            edge = mix(BAR_IDLE_EDGE, IN_TUNE, 0.35)
        if lit is not None:
            lo, hi = sorted((10, lit))
            colour = lit_colour(abs(lit - 10))
            if i == lit:
                fill, edge = colour, mix(colour, (255, 255, 255), 0.35)
            elif lo <= i <= hi and i != 10:
                # The trail from the centre to the lit bar reads as a bar graph.
                fill = mix(BAR_IDLE_FILL, colour, 0.24)
                edge = mix(BAR_IDLE_EDGE, colour, 0.45)
        d.rounded_rectangle(rect, radius=s(1.5), fill=edge + (255,))
        d.rounded_rectangle((rect[0] + SS, rect[1] + SS, rect[2] - SS, rect[3] - SS),
                            radius=s(1), fill=fill + (255,))
    if in_tune:
        # Unmistakable: the wide centre bar glows and two pointers close in on it.
        l, t, r, b = bars[10]
        d.rounded_rectangle((s(l), s(t), s(r) - 1, s(b) - 1), radius=s(2), fill=IN_TUNE + (255,))
        d.rounded_rectangle((s(l + 3), s(t + 3), s(r - 3) - 1, s(b - 3) - 1), radius=s(1),
                            fill=mix(IN_TUNE, (255, 255, 255), 0.45) + (255,))
        cy = (t + b) / 2
        for tip, back in ((l - 2, l - 8), (r + 2, r + 8)):
            d.polygon([(s(tip), s(cy)), (s(back), s(cy - 5)), (s(back), s(cy + 5))],
                      fill=IN_TUNE + (255,))
    return img.resize((w, h), Image.BOX)


def draw_meter_strip():
    w, h = METER_RECT[2], METER_RECT[3]
    strip = Image.new("RGBA", (w, h * METER_FRAMES), (0, 0, 0, 0))
    for f in range(METER_FRAMES):
        strip.paste(draw_meter_frame(f), (0, f * h))
    return strip


# ---------------------------------------------------------------- PNG writing

def chunk(kind, data):
    body = kind + data
    return len(data).to_bytes(4, "big") + body + (zlib.crc32(body) & 0xFFFFFFFF).to_bytes(4, "big")


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_rows(rows, bpp):
    """Adaptive filtering: per row, the filter with the smallest sum of absolute
    residuals (so the images exercise every filter type the decoder undoes)."""
    out = bytearray()
    prev = bytes(len(rows[0]))
    for row in rows:
        best = None
        for ftype in range(5):
            res = bytearray(len(row))
            for i, x in enumerate(row):
                a = row[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                pred = (0, a, b, (a + b) // 2, paeth(a, b, c))[ftype]
                res[i] = (x - pred) & 0xFF
            score = sum(v if v < 128 else 256 - v for v in res)
            if best is None or score < best[0]:
                best = (score, ftype, res)
        out.append(best[1])
        out += best[2]
        prev = row
    return bytes(out)


def write_png(path, img, sixteen_bit, idat_count):
    if sixteen_bit:
        rgba = img.convert("RGBA")
        raw = rgba.tobytes()
        colour_type, depth, bpp = 6, 16, 8
        wide = bytearray(len(raw) * 2)
        wide[0::2] = raw
        wide[1::2] = raw  # low byte = high byte
        data = bytes(wide)
    else:
        data = img.convert("RGB").tobytes()
        colour_type, depth, bpp = 2, 8, 3
    stride = img.width * bpp
    rows = [data[y * stride:(y + 1) * stride] for y in range(img.height)]
    stream = zlib.compress(filter_rows(rows, bpp), 9)
    ihdr = (img.width.to_bytes(4, "big") + img.height.to_bytes(4, "big")
            + bytes([depth, colour_type, 0, 0, 0]))
    parts = []
    step = -(-len(stream) // idat_count)
    for k in range(idat_count):
        parts.append(stream[k * step:(k + 1) * step])
    assert all(parts), "stream too short for the IDAT split"
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", ihdr))
        for p in parts:
            f.write(chunk(b"IDAT", p))
        f.write(chunk(b"IEND", b""))


def images():
    return {"VORL_BG.png": draw_background(), "HX_NOTE.png": draw_note_strip(),
            "HX_METER.png": draw_meter_strip()}


def check(folder):
    bad = []
    for name, drawn in images().items():
        stored = Image.open(os.path.join(folder, name))
        mode = "RGBA" if drawn.mode == "RGBA" else "RGB"
        a, b = drawn.convert(mode), stored.convert(mode)
        if a.size != b.size:
            bad.append("%s: %dx%d, the script draws %dx%d" % (name, b.width, b.height, a.width, a.height))
            continue
        worst = max(abs(x - y) for pa, pb in zip(a.getdata(), b.getdata()) for x, y in zip(pa, pb))
        if worst > 2:
            bad.append("%s: differs from what the script draws by up to %d" % (name, worst))
    for line in bad:
        print(line)
    if bad:
        print("run /usr/bin/python3 resources/draw_images.py to rewrite the images from the script")
    return 0 if not bad else 1


def face(bg, note, meter, note_frame, meter_frame):
    """The editor as the controls compose it, without the texts (those are GDI's)."""
    out = bg.convert("RGBA")
    nw, nh = NOTE_RECT[2], NOTE_RECT[3]
    out.alpha_composite(note.crop((note_frame * nw, 0, (note_frame + 1) * nw, nh)), NOTE_RECT[:2])
    mw, mh = METER_RECT[2], METER_RECT[3]
    out.alpha_composite(meter.crop((0, meter_frame * mh, mw, (meter_frame + 1) * mh)), METER_RECT[:2])
    return out.convert("RGB")


def preview(folder):
    os.makedirs(folder, exist_ok=True)
    drawn = images()
    bg, note, meter = drawn["VORL_BG.png"], drawn["HX_NOTE.png"], drawn["HX_METER.png"]
    on_panel = Image.new("RGBA", note.size, PANEL + (255,))
    on_panel.alpha_composite(note)
    on_panel.convert("RGB").resize((note.width * 2, note.height * 2), Image.NEAREST).save(
        os.path.join(folder, "notes.png"))
    on_panel = Image.new("RGBA", meter.size, PANEL + (255,))
    on_panel.alpha_composite(meter)
    on_panel.convert("RGB").resize((meter.width * 3, meter.height * 3), Image.NEAREST).save(
        os.path.join(folder, "meter.png"))
    for name, note_frame, meter_frame in (("idle", 0, 0), ("in-tune-A", 1, METER_CENTRE),
                                          ("sharp-C", 4, METER_CENTRE + 4), ("flat-G#", 12, METER_CENTRE - 7)):
        face(bg, note, meter, note_frame, meter_frame).resize((SKIN_W * 3, SKIN_H * 3), Image.NEAREST).save(
            os.path.join(folder, "face-%s.png" % name))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        return check(sys.argv[2] if len(sys.argv) > 2 else here)
    if len(sys.argv) > 2 and sys.argv[1] == "--preview":
        preview(sys.argv[2])
        return 0
    out = sys.argv[1] if len(sys.argv) > 1 else here
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "VORL_BG.png"), draw_background(), False, 6)
    write_png(os.path.join(out, "HX_NOTE.png"), draw_note_strip(), True, 1)
    write_png(os.path.join(out, "HX_METER.png"), draw_meter_strip(), True, 1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
