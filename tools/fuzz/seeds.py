#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the chunk, dispatch and WAV fuzz targets into
tests/fixtures/fuzz/<target>/: each a small input that reaches one path of the
target's input format (see the harness of each target for the byte layout)."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "fixtures", "fuzz")

# Opcode numbers of the VST 2.4 dispatcher.
SET_PROGRAM, GET_PROGRAM, SET_PROGRAM_NAME, GET_PROGRAM_NAME = 2, 3, 4, 5
GET_PARAM_LABEL, GET_PARAM_DISPLAY, GET_PARAM_NAME = 6, 7, 8
SET_SAMPLE_RATE, SET_BLOCK_SIZE, MAINS_CHANGED = 10, 11, 12
EDIT_GET_RECT, EDIT_OPEN, EDIT_CLOSE, EDIT_IDLE = 13, 14, 15, 19
GET_CHUNK, SET_CHUNK, CAN_BE_AUTOMATED, STRING_TO_PARAMETER = 23, 24, 26, 27
GET_PROGRAM_NAME_INDEXED, SET_BYPASS, GET_EFFECT_NAME, CAN_DO = 29, 44, 45, 51
GET_VST_VERSION, BEGIN_SET_PROGRAM, END_SET_PROGRAM, SET_PROCESS_PRECISION = 58, 67, 68, 77


def record(name, values):
    return name.encode().ljust(25, b"\0")[:25] + b"".join(struct.pack("<d", v) for v in values)


def write(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def chunk_seeds():
    # control byte: bit 0 three parameters, bit 1 preset, bits 2.. the current program
    one = record("Init", [0.5])
    three = record("Lead", [0.0, 0.25, 1.0])
    write("chunk_restore_fuzz", "preset-one", bytes([0x02]) + one)
    write("chunk_restore_fuzz", "bank-one", bytes([0x00]) + one * 10)
    write("chunk_restore_fuzz", "preset-three-program3", bytes([0x03 | 3 << 2]) + three)
    write("chunk_restore_fuzz", "bank-three", bytes([0x01]) + three * 10)
    odd = record("x" * 24, [float("inf")]) + record("", [float("nan")]) + record("-", [-1e300])
    write("chunk_restore_fuzz", "bank-one-odd-values", bytes([0x00]) + odd + one * 7)
    write("chunk_restore_fuzz", "short-bank", bytes([0x00]) + one * 3)


def op(opcode, base, index=0, value=0, opt=0.0, text=b"", no_pointer=False):
    fill = len(text) | (0x80 if no_pointer else 0)
    return bytes([base + opcode]) + struct.pack("<iifB", index, value, opt, fill) + text


def host_session(base, audio):
    """What a host does at load, then a program change, a typed value and state."""
    return b"".join([
        op(SET_SAMPLE_RATE, base, opt=48000.0),
        op(SET_BLOCK_SIZE, base, value=64),
        op(MAINS_CHANGED, base, value=1),
        op(GET_EFFECT_NAME, base),
        op(CAN_DO, base, text=b"bypass\0"),
        op(GET_PARAM_NAME, base),
        op(GET_PARAM_LABEL, base),
        op(GET_PARAM_DISPLAY, base),
        op(CAN_BE_AUTOMATED, base),
        audio,
        op(BEGIN_SET_PROGRAM, base),
        op(SET_PROGRAM, base, value=3),
        op(END_SET_PROGRAM, base),
        op(SET_PROGRAM_NAME, base, text=b"Bass\0"),
        op(GET_PROGRAM_NAME_INDEXED, base, index=3),
        op(STRING_TO_PARAMETER, base, text=b"442\0"),
        op(GET_CHUNK, base, index=0),
        op(GET_CHUNK, base, index=1),
        op(SET_CHUNK, base, value=33, index=1, text=record("Restored", [0.7])),
        op(SET_BYPASS, base, value=1),
        audio,
        op(SET_BYPASS, base, value=0),
        op(EDIT_GET_RECT, base),
        op(EDIT_OPEN, base, no_pointer=True),
        op(EDIT_IDLE, base),
        op(EDIT_CLOSE, base),
        op(MAINS_CHANGED, base, value=0),
    ])


def tone(frames, fmt):
    # 441 Hz in 100 samples per period at 44100 Hz, as a triangle (no library sine)
    out = []
    for i in range(frames):
        p = (i % 100) / 100.0
        out.append(4 * p - 1 if p < 0.5 else 3 - 4 * p)
    return b"".join(struct.pack(fmt, 0.5 * v) for v in out)


def dispatch_seeds():
    # dispatch_fuzz: layout byte, editor byte, then operations (opcode = kind - 24;
    # kinds 16..23 run a block of silence)
    block = bytes([16, 64, 17, 32])
    params = bytes([1, 0]) + struct.pack("<f", 0.3) + bytes([0, 0])
    write("dispatch_fuzz", "host-session", bytes([0, 1]) + host_session(24, block))
    write("dispatch_fuzz", "three-parameters", bytes([1, 0]) + params + host_session(24, block))
    # tuner_dispatch_fuzz: rate pick, then operations (kinds 16..47 audio: bits 0-1
    # double, float, accumulating, float; bit 2 in place; 48..55
    # sample rates, opcode = kind - 56); a block carries its samples
    frames = 96
    samples = tone(frames, "<f")
    replacing = bytes([17, frames]) + samples + samples
    accumulating = bytes([18, frames]) + samples + samples + bytes(8 * frames)
    doubles = tone(frames, "<d")
    double_in_place = bytes([20, frames]) + doubles + doubles
    audio = replacing * 3 + accumulating + double_in_place
    # At 4000 Hz the triangle is 40 Hz and the first reading comes about 2200 samples
    # in, which keeps the seeds small.
    slow = bytes([0xC0]) + struct.pack("<f", 4000.0)
    rate96k = bytes([48, 0xC0]) + struct.pack("<f", 96000.0)
    write("tuner_dispatch_fuzz", "host-session", slow + host_session(56, audio))
    write("tuner_dispatch_fuzz", "rates", bytes([0xC0]) + struct.pack("<f", float("nan")) + audio +
          rate96k + audio + bytes([48, 0xC0]) + struct.pack("<f", 0.0) + audio)
    write("tuner_dispatch_fuzz", "tone-and-tune", slow + audio * 6 + params + audio * 2)


def wav(tag, channels, bits, payload, rate=44100, extensible=False):
    align = channels * bits // 8
    if extensible:
        guid_tail = b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
        fmt = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * align, align, bits, 22, bits, 3)
        fmt += struct.pack("<H", tag) + guid_tail
    else:
        fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"LIST" + struct.pack("<I", 4) + b"INFO"
    body += b"data" + struct.pack("<I", len(payload)) + payload
    if len(payload) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_seeds():
    write("wav_fuzz", "pcm16-mono", wav(1, 1, 16, struct.pack("<8h", 0, 1, -1, 32767, -32768, 100, -100, 7)))
    write("wav_fuzz", "pcm24-stereo", wav(1, 2, 24, bytes([0, 0, 0x80, 0xff, 0xff, 0x7f, 1, 0, 0, 0xff, 0xff, 0xff])))
    write("wav_fuzz", "pcm32-mono", wav(1, 1, 32, struct.pack("<3i", -2**31, 2**31 - 1, 12345)))
    write("wav_fuzz", "float32-stereo", wav(3, 2, 32, tone(8, "<f") + struct.pack("<2f", float("inf"), float("nan"))))
    write("wav_fuzz", "float64-mono", wav(3, 1, 64, tone(6, "<d"), rate=96000))
    write("wav_fuzz", "extensible-float32", wav(3, 2, 32, tone(4, "<f"), extensible=True))


if __name__ == "__main__":
    chunk_seeds()
    dispatch_seeds()
    wav_seeds()
