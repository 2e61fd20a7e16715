#!/usr/bin/env python3
"""Writes the fuzzing seed corpora beside this script: small frames and project documents.
Run it again after changing the cases; the outputs are committed so CI needs no Python step."""
import json
import pathlib
import struct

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

for folder, seeds in (("frame_parser_fuzz", frames), ("project_validator_fuzz", projects)):
    target = here / folder
    target.mkdir(exist_ok=True)
    for name, data in seeds.items():
        (target / name).write_bytes(data)
