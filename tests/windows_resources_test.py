"""The Windows program's own resources, read back from the built .exe by a short reader of the PE
format (no Windows needed): the version information as Explorer's Properties show it (file version
0.6.4.22, also the numeric product version; the texts "0.6.4.22" for the file and "1.0.0.0" for the
product, every other text empty; Japanese, 0x0411, with code page 932) and the application icon
(one 32 x 32 image of 16 colours, app/icon.ico's).

Options: --program (the .exe), --icon (app/icon.ico).
"""
import struct

from e2e_common import no_errors

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
EXPECTED_TEXTS = {"CompanyName": "", "FileDescription": "", "FileVersion": "0.6.4.22", "InternalName": "",
                  "LegalCopyright": "", "LegalTrademarks": "", "OriginalFilename": "", "ProductName": "",
                  "ProductVersion": "1.0.0.0", "Comments": ""}


def resources(image):
    """{(type, name, language): bytes} from the resource section of a PE image."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[pe:pe + 4] == b"PE\0\0", "not a PE image"
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rva = struct.unpack_from("<I", image, directories + 2 * 8)[0]  # the third directory: resources
    table = optional + optional_size
    for i in range(sections):
        virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from("<IIII", image, table + 40 * i + 8)
        if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
            base, delta = raw_offset + rva - virtual_address, virtual_address - raw_offset
            break
    else:
        return {}

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", image, base + offset)
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", image, base + offset + 16 + 8 * i)
            yield key, target

    found = {}
    for kind, level2 in entries(0):
        for name, level3 in entries(level2 & 0x7FFFFFFF):
            for language, leaf in entries(level3 & 0x7FFFFFFF):
                data_rva, size = struct.unpack_from("<II", image, base + leaf)
                found[(kind, name, language)] = image[data_rva - delta:data_rva - delta + size]
    return found


def version_block(data, offset=0):
    """(key, value bytes, children) of one VS_VERSIONINFO-style block."""
    length, value_length, text = struct.unpack_from("<HHH", data, offset)
    end_of_key = data.index(b"\0\0", offset + 6)
    while (end_of_key - offset - 6) % 2:
        end_of_key = data.index(b"\0\0", end_of_key + 1)
    key = data[offset + 6:end_of_key].decode("utf-16-le")
    value_start = (end_of_key + 2 + 3) & ~3
    value_size = value_length * 2 if text else value_length
    value = data[value_start:value_start + value_size]
    children, child = [], (value_start + value_size + 3) & ~3
    while child < offset + length:
        children.append(version_block(data, child))
        child = (child + struct.unpack_from("<H", data, child)[0] + 3) & ~3
    return key, value, children


def check_version(data, errors):
    key, fixed, children = version_block(data)
    if key != "VS_VERSION_INFO" or len(fixed) != 52:
        errors.append(f"the version resource is {key!r} with {len(fixed)} fixed bytes")
        return
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", fixed, 8)
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        numbers = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        if numbers != (0, 6, 4, 22):
            errors.append(f"numeric {what} version {'.'.join(map(str, numbers))}, expected 0.6.4.22")
    blocks = {child[0]: child for child in children}
    tables = blocks.get("StringFileInfo", ("", b"", []))[2]
    if [table[0] for table in tables] != ["041103A4"]:
        errors.append(f"string tables {[table[0] for table in tables]}, expected 041103A4 alone")
    texts = {name: value.decode("utf-16-le").rstrip("\0") for table in tables for name, value, _ in table[2]}
    if texts != EXPECTED_TEXTS:
        errors.append(f"version texts {texts}, expected {EXPECTED_TEXTS}")
    translations = [value for name, value, _ in blocks.get("VarFileInfo", ("", b"", []))[2] if name == "Translation"]
    if translations != [struct.pack("<HH", 0x0411, 932)]:
        errors.append(f"translation {[t.hex() for t in translations]}, expected 0x0411 with code page 932")


def check_icon(found, icon_file, errors):
    groups = [data for (kind, _, _), data in found.items() if kind == RT_GROUP_ICON]
    if len(groups) != 1:
        errors.append(f"{len(groups)} icon groups, expected the application's one")
        return
    count = struct.unpack_from("<H", groups[0], 4)[0]
    with open(icon_file, "rb") as f:
        ico = f.read()
    if count != 1 or struct.unpack_from("<H", ico, 4)[0] != 1:
        errors.append(f"{count} images in the icon group, expected one")
        return
    width, height, colours, _, _, bits, size, ident = struct.unpack_from("<BBBBHHIH", groups[0], 6)
    if (width, height, colours) != (32, 32, 16):
        errors.append(f"the icon is {width} x {height} with {colours} colours, expected 32 x 32 with 16")
    images = [data for (kind, name, _), data in found.items() if kind == RT_ICON and name == ident]
    ico_size, ico_offset = struct.unpack_from("<II", ico, 6 + 8)
    if images != [ico[ico_offset:ico_offset + ico_size]]:
        errors.append("the icon's image is not app/icon.ico's")


def test_version_information(options):
    with open(options.program, "rb") as f:
        versions = [data for (kind, _, _), data in resources(f.read()).items() if kind == RT_VERSION]
    assert len(versions) == 1, f"{len(versions)} version resources, expected one"
    errors = []
    check_version(versions[0], errors)
    no_errors(errors)


def test_icon(options):
    with open(options.program, "rb") as f:
        found = resources(f.read())
    errors = []
    check_icon(found, options.icon, errors)
    no_errors(errors)
