#!/usr/bin/env python3
"""Writes the names of the system libraries a Windows DLL imports in lower case.

The toolchain's import libraries name them "KERNEL32.dll", "USER32.dll" and so on.
Windows ignores the case, but Wine looks each import up as a file: a name that is
not spelled as the file on disk costs it a scan of the whole system directory for
every import, every time the DLL is loaded. The names keep their length, so the
file is changed in place and nothing else moves.

    lowercase-imports.py LIBRARY.dll
"""
import struct
import sys


def section_offset(sections, rva):
    for virtual_address, virtual_size, raw_size, raw_offset in sections:
        if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
            offset = rva - virtual_address
            if offset >= raw_size:
                break
            return raw_offset + offset
    raise ValueError(f"address {rva:#x} is in no section of the file")


def lowercase_imports(image):
    if image[:2] != b"MZ":
        raise ValueError("not an executable image")
    header = struct.unpack_from("<I", image, 0x3C)[0]
    if image[header:header + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    count, optional_size = struct.unpack_from("<H12xH", image, header + 6)
    optional = header + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + {0x10B: 96, 0x20B: 112}[magic]
    import_rva = struct.unpack_from("<I", image, directories + 8)[0]
    if not import_rva:
        return 0
    sections = []
    table = optional + optional_size
    for i in range(count):
        virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from("<IIII", image, table + 40 * i + 8)
        sections.append((virtual_address, virtual_size, raw_size, raw_offset))
    changed = 0
    descriptor = section_offset(sections, import_rva)
    while True:
        fields = struct.unpack_from("<IIIII", image, descriptor)
        if not any(fields):
            return changed
        name = section_offset(sections, fields[3])
        end = image.index(b"\0", name)
        spelled = bytes(image[name:end])
        lowered = spelled.lower()
        if lowered != spelled:
            image[name:end] = lowered
            changed += 1
        descriptor += 20


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    path = sys.argv[1]
    with open(path, "rb") as f:
        image = bytearray(f.read())
    if lowercase_imports(image):
        with open(path, "wb") as f:
            f.write(image)


if __name__ == "__main__":
    main()
