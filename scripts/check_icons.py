#!/usr/bin/env python3
"""Checks every icon in the exes' resources: each picture size comes in 32 bits
(XP and later), 8 bits (256-colour screens) and, below 48 pixels, 4 bits
(16-colour screens); the program's own icon has 16, 32 and 48 pixels; and each
image is what its icon's directory says it is.  Reads the exes' resource
sections directly, so it needs no Windows:
    scripts/check_icons.py exe...
"""

import struct
import sys

RT_ICON, RT_GROUP_ICON = 3, 14
APP_ICON_ID, APP_ICON_SIZES = 1, {16, 32, 48}


def resources(data):
    """{type: {name: bytes}} from a PE file's resource section (first language)."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    root_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = []
    for k in range(sections):
        entry = optional + optional_size + 40 * k
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, entry + 8)
        table.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in table:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address outside every section: %#x" % rva)

    base = offset(root_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for k in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * k)
            if name & 0x80000000:  # a name: its length, then UTF-16 characters
                at = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, at)[0]
                name = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            key = name
            yield key, target

    found = {}
    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            _, leaf = next(entries(languages & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, base + leaf)
            found.setdefault(kind, {})[name] = data[offset(rva):offset(rva) + size]
    return found


def check(path):
    problems = []
    with open(path, "rb") as f:
        found = resources(f.read())
    images = found.get(RT_ICON, {})
    groups = found.get(RT_GROUP_ICON, {})
    if not groups:
        problems.append("no icons at all")
    for group, blob in sorted(groups.items(), key=lambda item: str(item[0])):
        count = struct.unpack_from("<H", blob, 4)[0]
        have = {}
        for k in range(count):
            w, h, colours, _, _, bits, _, image = struct.unpack_from("<BBBBHHIH", blob, 6 + 14 * k)
            w, h = w or 256, h or 256
            header = images.get(image)
            if header is None:
                problems.append("%s: image %d is missing" % (group, image))
                continue
            _, hw, hh, _, hbits = struct.unpack_from("<IiiHH", header, 0)
            if (hw, hh, hbits) != (w, 2 * h, bits):
                problems.append("%s: image %d is %dx%d at %d bits, its directory says %dx%d at %d"
                                % (group, image, hw, hh // 2, hbits, w, h, bits))
            if bits == 4 and colours != 16:
                problems.append("%s: the 4-bit image counts %d colours" % (group, colours))
            have.setdefault((w, h), set()).add(bits)
        for (w, h), depths in sorted(have.items()):
            wanted = {8, 32} if max(w, h) >= 48 else {4, 8, 32}
            if not wanted <= depths:
                problems.append("%s: %dx%d lacks %s bits" % (
                    group, w, h, ", ".join(str(b) for b in sorted(wanted - depths))))
        if group == APP_ICON_ID and {w for w, _ in have} != APP_ICON_SIZES:
            problems.append("%s: the program's icon has sizes %s, not 16, 32 and 48"
                            % (group, sorted({w for w, _ in have})))
        print("  icon %s: %s" % (group, "; ".join(
            "%dx%d at %s bits" % (w, h, ", ".join(str(b) for b in sorted(d)))
            for (w, h), d in sorted(have.items()))))
    return problems


def main(paths):
    status = 0
    for path in paths:
        print(path)
        for problem in check(path):
            print("  " + problem)
            status = 1
    print("icon check: " + ("ok" if status == 0 else "FAILED"))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
