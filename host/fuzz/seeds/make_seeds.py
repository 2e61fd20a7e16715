#!/usr/bin/env python3
"""Writes the fuzzing seed corpora beside this script: small frames, project documents and pack archives.
Run it again after changing the cases; the outputs are committed so CI needs no Python step."""
import io
import json
import pathlib
import struct
import zipfile
import zlib

here = pathlib.Path(__file__).resolve().parent


def frame(header, payload=b""):
    text = header if isinstance(header, bytes) else json.dumps(header, separators=(",", ":")).encode()
    return b"TVK1" + struct.pack("<I", len(text)) + text + payload


frames = {
    "empty_entries": frame({"entries": []}),
    "one_entry": frame({"session": 1, "entries": [{"path": "pages/p1/a.png", "length": 3}]}, b"abc"),
    "two_entries": frame({"session": 2, "entries": [{"path": "a", "length": 0}, {"path": "b", "length": 2}]}, b"xy"),
    "export_path": frame({"path": "/tmp/\u7b2c\u4e00\u8a71.png", "entries": [{"path": "image", "length": 1}]}, b"\x89"),
    "wrapping_length": frame({"entries": [{"path": "a", "length": 18446744073709551615}]}, b"abc"),
    "trailing": frame({"entries": []}, b"x"),
    "empty_header": b"TVK1\0\0\0\0",
}

page = {"id": "page-1", "layers": [], "canvas": {"width": 1066, "height": 1491}}
base = {"format": "tavrinok-studio", "requiredPacks": [], "editor": {"zoom": 0.45}}
projects = {
    "version3": json.dumps({**base, "version": 3, "pages": [page]}, indent=2).encode() + b"\n",
    "version2": json.dumps({**base, "version": 2, "layers": [], "canvas": {"width": 1, "height": 1}}).encode(),
    "fractional_version": json.dumps({**base, "version": 3.0, "pages": [page]}).encode(),
    "duplicate_key": b'{"format":"tavrinok-studio","format":"x"}',
    "empty_pages": json.dumps({**base, "version": 3, "pages": []}).encode(),
    "unicode": json.dumps({**base, "version": 3, "pages": [page], "name": "\u7b2c\u4e00\u8a71"}, ensure_ascii=False).encode(),
}

manifest = {
    "id": "seed-pack",
    "name": {"ja": "\u7a2e", "en": "Seed"},
    "version": "1.0.0",
    "author": "seed",
    "manifestVersion": 2,
    "categories": [{"id": "loud", "name": {"ja": "\u5927"}, "group": "written"}],
    "sfx": [{"id": "boom", "name": {"ja": "\u30c9\u30f3"}, "file": "sfx/boom.svg", "categoryIds": ["loud"]}],
    "colorPresets": [{"id": "red", "fill": "#ff0000", "stroke": "#000000"}],
}
manifests = {
    "version2": json.dumps(manifest, ensure_ascii=False).encode(),
    "version1": json.dumps({**manifest, "manifestVersion": 1, "categories": [], "sfx": [{**manifest["sfx"][0], "categoryId": "loud"}]}).encode(),
    "duplicate_key": b'{"id":"a","id":"b"}',
    "empty_objects": b"[" + b",".join([b"{}"] * 200) + b"]",
}
arguments = {
    "settings": json.dumps({"settings": {"theme": "dark", "defaultGutterMm": 3}}).encode(),
    "presets": json.dumps({"presets": {"colors": [{"id": "a", "fill": "#fff", "stroke": "#000"}], "hiddenPackPresetKeys": ["p/c"]}}).encode(),
    "project": json.dumps({"path": "/tmp/a.tvk", "project": {**base, "version": 3, "pages": [page]}}).encode(),
    "mixed": json.dumps({"session": 3, "names": ["01.png"], "orientation": None, "replaceExisting": True, "path": "x"}).encode(),
    "deep": b'{"project":' + b"[" * 600 + b"]" * 600 + b"}",
    "repeated_key": b'{"path":"a","path":"b"}',
}
stores = {
    "settings": json.dumps({"theme": "light", "canvasBackground": "beige", "canvasGrid": True, "defaultPaper": "A4",
                            "defaultGutterMm": 5, "previewSpread": False, "previewLayout": "scroll"}, indent=2).encode(),
    "presets": json.dumps({"colors": [{"id": "user-1", "fill": "#fff", "stroke": "#000000", "name": "\u8d64"}],
                           "gradients": [{"id": "g", "from": "#000", "to": "#ffffffff", "angle": 90.0}],
                           "favoriteFonts": ["Noto Sans JP"], "hiddenPackPresetKeys": ["pack/red"]}, ensure_ascii=False).encode(),
    "recent": json.dumps([{"path": "/home/u/a.tvk", "name": "a.tvk", "lastOpenedAt": 1700000000000}], indent=2).encode(),
    "truncated": b'{"colors": [{"id": "a", "fill": "#fff"',
    "templates": json.dumps({"templates": [{"id": "user-1", "name": "\u898b\u958b\u304d", "width": 1066, "height": 1491,
                                            "panels": [{"id": "panel-1", "points": [[0, 0], [1066, 0], [1066, 1491]]}],
                                            "printPreset": "B5"}]}, indent=2, ensure_ascii=False).encode(),
}

def pack_zip(files, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as archive:
        for name, data in files:
            # A fixed time keeps the seeds the same from run to run.
            archive.writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0)), data, compress_type=method)
    return out.getvalue()


pack_manifest = json.dumps({"manifestVersion": 1, "id": "seed-pack", "version": "1.0.0", "author": "seed", "name": {"ja": "\u7a2e"},
                            "sfx": [{"id": "boom", "file": "art/boom.svg", "fileHorizontal": "art/boom-h.svg", "name": {"ja": "\u30c9\u30f3"}}]})
plain_svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M0 0H10V10Z"/></svg>'
illustrator_svg = ('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" '
                   '"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [\n<!ENTITY ns_svg "http://www.w3.org/2000/svg">\n]>\n'
                   '<svg xmlns="&ns_svg;" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>')
nested = "".join(f'<!ENTITY e{n} "{("&e" + str(n - 1) + ";") * 4}">' for n in range(1, 5))
bomb_svg = f'<!DOCTYPE svg [<!ENTITY e0 "ha">{nested}]><svg><text>&e4;</text></svg>'
packs = {
    "top_level": pack_zip([("pack.json", pack_manifest), ("art/boom.svg", plain_svg), ("art/boom-h.svg", plain_svg)]),
    "in_folder_stored": pack_zip([("Pack/pack.json", pack_manifest), ("Pack/art/boom.svg", illustrator_svg),
                                  ("Pack/art/boom-h.svg", plain_svg)], zipfile.ZIP_STORED),
    "entities": pack_zip([("pack.json", pack_manifest), ("art/boom.svg", bomb_svg), ("art/boom-h.svg", illustrator_svg)]),
}

def png(width, height, colour_type, bit_depth, rows, extra=b""):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    data = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(data))
            + chunk(b"IEND", b""))


pictures = {
    "rgb": png(200, 3, 2, 8, [bytes((x * 7 + y) % 256 for x in range(600)) for y in range(3)]),
    "grey_alpha_16": png(150, 2, 4, 16, [bytes(x % 256 for x in range(600)) for _ in range(2)]),
    "palette_trns": png(130, 2, 3, 8, [bytes(x % 2 for x in range(130)) for _ in range(2)],
                        struct.pack(">I", 6) + b"PLTE" + b"\xff\0\0\0\0\xff"
                        + struct.pack(">I", zlib.crc32(b"PLTE\xff\0\0\0\0\xff"))
                        + struct.pack(">I", 2) + b"tRNS\xff\x00" + struct.pack(">I", zlib.crc32(b"tRNS\xff\x00"))),
}

for folder, seeds in (("frame_parser_fuzz", frames), ("project_validator_fuzz", projects), ("pack_manifest_fuzz", manifests),
                      ("call_arguments_fuzz", arguments), ("store_validators_fuzz", stores), ("pack_archive_fuzz", packs),
                      ("png_previews_fuzz", pictures)):
    target = here / folder
    target.mkdir(exist_ok=True)
    for name, data in seeds.items():
        (target / name).write_bytes(data)
