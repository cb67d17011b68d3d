#!/usr/bin/python3
"""Checks a Windows program file as Explorer and the installer read it: a
GUI program (no console opens with it), its icon group with one picture for
each size, and its version strings (and, given one, its description).
Optionally writes each icon picture out, to look at.

    check_exe.py PROGRAM.exe VERSION SIZE... [--description TEXT] [--extract DIR]
"""
import io
import struct
import sys

import pefile

RT_ICON = 3
RT_GROUP_ICON = 14
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2


def resources(pe, type_id):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == type_id:
            for name in entry.directory.entries:
                for language in name.directory.entries:
                    data = language.data.struct
                    yield name.id, pe.get_data(data.OffsetToData, data.Size)


def main():
    args = sys.argv[1:]
    options = {}
    for option in ("--extract", "--description"):
        if option in args:
            at = args.index(option)
            options[option] = args[at + 1]
            del args[at : at + 2]
    extract = options.get("--extract")
    description = options.get("--description")
    path, version, *sizes = args
    sizes = sorted(int(s) for s in sizes)
    pe = pefile.PE(path)
    failures = []
    found = []

    if pe.OPTIONAL_HEADER.Subsystem != IMAGE_SUBSYSTEM_WINDOWS_GUI:
        failures.append(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not a GUI program")

    icons = dict(resources(pe, RT_ICON))
    groups = list(resources(pe, RT_GROUP_ICON))
    if len(groups) != 1:
        failures.append(f"{len(groups)} icon groups, not one")
    else:
        data = groups[0][1]
        _, _, count = struct.unpack_from("<HHH", data, 0)
        for i in range(count):
            width, height, _, _, _, bits, size, icon_id = struct.unpack_from(
                "<BBBBHHIH", data, 6 + 14 * i)
            width, height = width or 256, height or 256
            picture = icons[icon_id]
            if width != height:
                failures.append(f"icon {icon_id} is {width}x{height}")
            found.append(width)
            if extract:
                # The group entry and the picture together make a one-picture .ico.
                header = struct.pack("<HHHBBBBHHII", 0, 1, 1, width % 256, height % 256,
                                     0, 0, 1, bits, len(picture), 22)
                with open(f"{extract}/icon-{width}.ico", "wb") as out:
                    out.write(header + picture)
        if sorted(found) != sizes:
            failures.append(f"icon sizes {sorted(found)}, wanted {sizes}")

    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    for key in ("FileVersion", "ProductVersion"):
        if strings.get(key) != version:
            failures.append(f"{key} is {strings.get(key)!r}, wanted {version!r}")
    if not strings.get("ProductName"):
        failures.append("no ProductName")
    if description is not None and strings.get("FileDescription") != description:
        failures.append(f"FileDescription is {strings.get('FileDescription')!r}, wanted {description!r}")
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
               fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
    wanted = [int(n) for n in version.split(".")] + [0] * (4 - len(version.split(".")))
    if numbers != wanted:
        failures.append(f"file version numbers {numbers}, wanted {wanted}")

    print(f"{path}: subsystem {pe.OPTIONAL_HEADER.Subsystem}, icon sizes {sorted(found)}, "
          f"{strings.get('ProductName')} {strings.get('ProductVersion')}, "
          f"\"{strings.get('FileDescription')}\", {strings.get('CompanyName')}")
    for failure in failures:
        print(f"check_exe.py: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
