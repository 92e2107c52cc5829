#!/usr/bin/python3
"""Renders the demo recording: the open A string (A2, 110 Hz) of a steel-string
guitar, from Debian's fluid-soundfont-gm through fluidsynth, as a mono 16-bit
44.1 kHz WAV short enough to keep in the tree.

    /usr/bin/python3 resources/demo/render_guitar_a.py [OUT.wav]
"""
import os
import struct
import subprocess
import sys
import tempfile
import wave

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
SECONDS = 2.5
PROGRAM = 25   # General MIDI "Acoustic Guitar (steel)", counted from 0
NOTE = 45      # A2, the guitar's open fifth string
VELOCITY = 100


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def midi_file():
    """One track: program change, note on, note off after SECONDS (480 ticks per
    quarter at 120 bpm, so 960 ticks per second)."""
    ticks = int(SECONDS * 960)
    track = (var_len(0) + bytes([0xC0, PROGRAM])
             + var_len(0) + bytes([0x90, NOTE, VELOCITY])
             + var_len(ticks) + bytes([0x80, NOTE, 0])
             + var_len(0) + bytes([0xFF, 0x2F, 0x00]))
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    return header + b"MTrk" + struct.pack(">I", len(track)) + track


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             "guitar_a2.wav")
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "note.mid")
        stereo = os.path.join(tmp, "stereo.wav")
        with open(mid, "wb") as f:
            f.write(midi_file())
        subprocess.run(["fluidsynth", "-n", "-i", "-q", "-g", "0.8", "-r", str(RATE), "-F", stereo,
                        "-T", "wav", "-O", "s16", SOUNDFONT, mid], check=True,
                       stdout=subprocess.DEVNULL)
        with wave.open(stereo, "rb") as w:
            assert w.getnchannels() == 2 and w.getsampwidth() == 2 and w.getframerate() == RATE
            frames = w.readframes(w.getnframes())
    count = min(len(frames) // 4, int(SECONDS * RATE))
    samples = struct.unpack("<%dh" % (count * 2), frames[:count * 4])
    mono = [max(-32768, min(32767, (samples[2 * i] + samples[2 * i + 1]) // 2)) for i in range(count)]
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % count, *mono))


if __name__ == "__main__":
    main()
