#!/usr/bin/env python3
"""Draws the built-in core pack: lettering, effects, speech bubbles, colour presets and one template.

Run by hand after changing a drawing, and commit what it writes:

    python3 resources/tools/draw-core-pack.py

The output is byte-stable: every number is rounded to one decimal and written the same way, files are
written in a fixed order, and nothing depends on the clock, the locale or random state.
"""

import json
import math
import pathlib
import shutil

PACK_ID = "quorvel-core-v1"
PACK_DIR = pathlib.Path(__file__).resolve().parent.parent / "packs" / PACK_ID
INK = "#161616"


def num(value):
    text = f"{round(value, 1):.1f}"
    if text.endswith(".0"):
        text = text[:-2]
    return "0" if text == "-0" else text


def polygon_path(points):
    head, *rest = points
    return "M" + f"{num(head[0])} {num(head[1])}" + "".join(f"L{num(x)} {num(y)}" for x, y in rest) + "Z"


def svg(width, height, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {num(width)} {num(height)}" '
        f'width="{num(width)}" height="{num(height)}">\n{body}</svg>\n'
    )


# --- lettering -------------------------------------------------------------------------------------

def quad(p0, control, p1, steps=10):
    """Samples a quadratic curve, start point included."""
    points = []
    for i in range(steps + 1):
        t = i / steps
        a, b, c = (1 - t) ** 2, 2 * (1 - t) * t, t * t
        points.append((a * p0[0] + b * control[0] + c * p1[0], a * p0[1] + b * control[1] + c * p1[1]))
    return points


def stroke_outline(points, start_width, end_width, square_caps=True):
    """A filled outline around a centre line whose width runs from start_width to end_width.

    Recolouring repaints shapes as fills without strokes, so every stroke is drawn as its own silhouette.
    """
    if square_caps:
        # Extend both ends by half the width so strokes meeting at a corner overlap cleanly.
        (x0, y0), (x1, y1) = points[0], points[1]
        length = math.hypot(x1 - x0, y1 - y0)
        first = (x0 - (x1 - x0) / length * start_width / 2, y0 - (y1 - y0) / length * start_width / 2)
        (xa, ya), (xb, yb) = points[-2], points[-1]
        length = math.hypot(xb - xa, yb - ya)
        last = (xb + (xb - xa) / length * end_width / 2, yb + (yb - ya) / length * end_width / 2)
        points = [first] + points[1:-1] + [last] if len(points) > 2 else [first, last]
    count = len(points)
    left, right = [], []
    for i, (x, y) in enumerate(points):
        before = points[max(i - 1, 0)]
        after = points[min(i + 1, count - 1)]
        dx, dy = after[0] - before[0], after[1] - before[1]
        length = math.hypot(dx, dy)
        nx, ny = -dy / length, dx / length
        width = start_width + (end_width - start_width) * (i / (count - 1))
        left.append((x + nx * width / 2, y + ny * width / 2))
        right.append((x - nx * width / 2, y - ny * width / 2))
    return left + right[::-1]


BOLD = 15
THIN = 6

# Katakana in a 100 by 100 cell, y downwards, as strokes: (centre line, start width, end width).
DAKUTEN = [([(76, 6), (82, 20)], 8, 8), ([(88, 4), (94, 18)], 8, 8)]
GLYPHS = {
    "do": [([(34, 8), (34, 94)], BOLD, BOLD), ([(37, 40), (70, 60)], BOLD, 11)] + DAKUTEN,
    "n": [([(18, 20), (38, 34)], 13, 9), (quad((16, 88), (62, 80), (88, 18)), BOLD + 2, THIN)],
    "go": [
        ([(12, 20), (70, 20)], BOLD, BOLD),
        ([(70, 20), (70, 86)], BOLD, BOLD),
        ([(12, 86), (70, 86)], BOLD, BOLD),
    ]
    + DAKUTEN,
    "za": [
        ([(6, 38), (76, 38)], BOLD, BOLD),
        ([(24, 16), (24, 62)], BOLD, BOLD),
        ([(54, 14), (54, 52)] + quad((54, 52), (54, 82), (28, 94))[1:], BOLD, THIN),
    ]
    + DAKUTEN,
    "wa": [
        ([(18, 18), (18, 46)], BOLD, BOLD),
        ([(18, 20), (80, 20)], BOLD, BOLD),
        (quad((80, 20), (80, 72), (34, 94)), BOLD, THIN),
    ],
    "ki": [
        ([(16, 32), (82, 26)], BOLD, BOLD),
        ([(10, 60), (90, 52)], BOLD, BOLD),
        ([(44, 6), (56, 96)], BOLD, 11),
    ],
    "ra": [
        ([(24, 12), (74, 12)], BOLD - 2, BOLD - 2),
        ([(16, 40), (82, 40)], BOLD, BOLD),
        (quad((82, 40), (80, 78), (32, 94)), BOLD, THIN),
    ],
}

CELL = 100
MARGIN = 10
SHEAR = 0.12  # lean the letters forward, as hand-drawn sound effects do


def lettering(syllables, horizontal):
    """The word in cells, top to bottom (vertical writing) or left to right."""
    count = len(syllables)
    width = MARGIN * 2 + CELL * (count if horizontal else 1)
    height = MARGIN * 2 + CELL * (1 if horizontal else count)
    paths = []
    for index, syllable in enumerate(syllables):
        ox = MARGIN + (CELL * index if horizontal else 0)
        oy = MARGIN + (0 if horizontal else CELL * index)
        for line, start_width, end_width in GLYPHS[syllable]:
            outline = stroke_outline(line, start_width, end_width)
            placed = [(ox + x + (CELL / 2 - y) * SHEAR, oy + y) for x, y in outline]
            paths.append(f'  <path fill="{INK}" d="{polygon_path(placed)}"/>\n')
    return svg(width, height, "".join(paths))


# --- effects ---------------------------------------------------------------------------------------

def speed_lines():
    """Focus lines: thin wedges pointing at an empty centre."""
    size, centre = 400, 200
    paths = []
    for i in range(60):
        angle = 2 * math.pi * i / 60
        inner = 118 + (i * 37) % 55  # a fixed, uneven rhythm of lengths
        half = 0.022 + 0.012 * ((i * 11) % 3)
        tip = (centre + inner * math.cos(angle), centre + inner * math.sin(angle))
        base_a = (centre + 198 * math.cos(angle - half), centre + 198 * math.sin(angle - half))
        base_b = (centre + 198 * math.cos(angle + half), centre + 198 * math.sin(angle + half))
        paths.append(f'  <path fill="{INK}" d="{polygon_path([tip, base_a, base_b])}"/>\n')
    return svg(size, size, "".join(paths))


def star_path(cx, cy, radius, waist):
    """A four-pointed sparkle with curved flanks."""
    points = [(cx, cy - radius), (cx + radius, cy), (cx, cy + radius), (cx - radius, cy)]
    d = f"M{num(points[0][0])} {num(points[0][1])}"
    for i in range(4):
        nx, ny = points[(i + 1) % 4]
        d += f"Q{num(cx + (points[i][0] + nx - 2 * cx) * waist)} {num(cy + (points[i][1] + ny - 2 * cy) * waist)} "
        d += f"{num(nx)} {num(ny)}"
    return d + "Z"


def sparkle():
    stars = [(120, 120, 100, 0.1), (236, 60, 44, 0.12), (230, 220, 30, 0.12)]
    body = "".join(f'  <path fill="{INK}" d="{star_path(*star)}"/>\n' for star in stars)
    return svg(280, 260, body)


def anger_mark():
    """The popping-vein cross: four bent strokes, one in each quarter."""
    paths = []
    for sx, sy in [(-1, -1), (1, -1), (1, 1), (-1, 1)]:
        line = quad((100 + sx * 18, 100 + sy * 80), (100 + sx * 20, 100 + sy * 20), (100 + sx * 80, 100 + sy * 18))
        outline = stroke_outline(line, 14, 26, square_caps=False)
        paths.append(f'  <path fill="{INK}" d="{polygon_path(outline)}"/>\n')
    return svg(200, 200, "".join(paths))


def sweat_drop():
    d = "M60 6C60 6 108 74 108 110C108 140 86 160 60 160C34 160 12 140 12 110C12 74 60 6 60 6Z"
    return svg(120, 166, f'  <path fill="{INK}" d="{d}"/>\n')


# --- speech bubbles --------------------------------------------------------------------------------

BUBBLE = 'fill="#ffffff" stroke="#161616" stroke-width="4"'


def speech_round():
    return svg(320, 220, f'  <ellipse {BUBBLE} cx="160" cy="110" rx="150" ry="100"/>\n')


def shout_spiky():
    cx, cy, points = 170, 120, []
    for i in range(36):
        angle = 2 * math.pi * i / 36
        reach = (1.0 + 0.12 * ((i * 7) % 4) / 3) if i % 2 == 0 else 0.72
        points.append((cx + 160 * reach * math.cos(angle) * 0.94, cy + 110 * reach * math.sin(angle) * 0.94))
    return svg(340, 240, f'  <path {BUBBLE} d="{polygon_path(points)}"/>\n')


def thought_cloud():
    cx, cy, puffs = 170, 115, []
    for i in range(12):
        angle = 2 * math.pi * i / 12
        puffs.append((num(cx + 125 * math.cos(angle)), num(cy + 78 * math.sin(angle)), 34 + 6 * (i % 3)))
    # The rims first, then the same puffs unstroked over them, so only the cloud's outer edge is drawn.
    rims = "".join(f'  <circle {BUBBLE} cx="{x}" cy="{y}" r="{r}"/>\n' for x, y, r in puffs)
    insides = "".join(f'  <circle fill="#ffffff" cx="{x}" cy="{y}" r="{r - 2}"/>\n' for x, y, r in puffs)
    centre = f'  <ellipse fill="#ffffff" cx="{cx}" cy="{cy}" rx="130" ry="84"/>\n'
    return svg(340, 230, rims + insides + centre)


def caption_box():
    return svg(300, 140, f'  <rect {BUBBLE} x="6" y="6" width="288" height="128" rx="6"/>\n')


# --- the manifest ----------------------------------------------------------------------------------

def name(ja, en, zh):
    return {"ja": ja, "en": en, "zh": zh}


WRITTEN = [
    ("don", ["do", "n"], "impact", name("ドン", "Don (thud)", "咚")),
    ("gogogo", ["go", "go", "go"], "impact", name("ゴゴゴ", "Gogogo (rumble)", "轰轰轰")),
    ("zawa", ["za", "wa"], "ambient", name("ザワ", "Zawa (stir)", "嘈杂")),
    ("kira", ["ki", "ra"], "ambient", name("キラ", "Kira (glint)", "闪亮")),
]

EFFECTS = [
    ("speed-lines", speed_lines, "motion", name("集中線", "Focus lines", "集中线")),
    ("sparkle", sparkle, "emotion", name("キラキラ", "Sparkle", "闪光")),
    ("anger-mark", anger_mark, "emotion", name("怒りマーク", "Anger mark", "怒气符号")),
    ("sweat-drop", sweat_drop, "emotion", name("汗", "Sweat drop", "汗滴")),
]

BUBBLES = [
    ("speech-round", speech_round, "speech", name("丸フキダシ", "Round balloon", "圆形对话框")),
    ("shout-spiky", shout_spiky, "speech", name("叫びフキダシ", "Shout balloon", "呐喊对话框")),
    ("thought-cloud", thought_cloud, "thought", name("思考フキダシ", "Thought cloud", "思考云")),
    ("caption-box", caption_box, "thought", name("ナレーション枠", "Caption box", "旁白框")),
]

CATEGORIES = [
    {"id": "impact", "group": "written", "sortOrder": 0, "name": name("衝撃", "Impact", "冲击")},
    {"id": "ambient", "group": "written", "sortOrder": 1, "name": name("雰囲気", "Atmosphere", "氛围")},
    {"id": "motion", "group": "effect", "sortOrder": 0, "name": name("動き", "Motion", "动感")},
    {"id": "emotion", "group": "effect", "sortOrder": 1, "name": name("感情", "Emotion", "情绪")},
    {"id": "speech", "group": "bubble", "sortOrder": 0, "name": name("セリフ", "Speech", "台词")},
    {"id": "thought", "group": "bubble", "sortOrder": 1, "name": name("モノローグ", "Thought", "独白")},
]

COLOR_PRESETS = [
    ("ink", "#161616", "#ffffff", name("墨", "Ink", "墨色")),
    ("paper", "#ffffff", "#161616", name("白抜き", "Paper", "白底")),
    ("shock-red", "#e8253a", "#ffffff", name("衝撃の赤", "Shock red", "冲击红")),
    ("thunder", "#ffd400", "#3a1c00", name("雷", "Thunder", "雷电")),
    ("cool-blue", "#2f8fe0", "#ffffff", name("青", "Cool blue", "冷蓝")),
    ("shadow", "#5b5b66", "#f4f4f4", name("影", "Shadow", "阴影")),
]


def three_tier_template():
    """A B5 page in three tiers, the middle one split by a slanted gutter."""
    w, h, g = 1000, 1412, 24
    top, mid, bottom = (60, 440), (440 + g, 900), (900 + g, 1352)
    panels = [
        {"id": "top", "points": [[60, top[0]], [940, top[0]], [940, top[1]], [60, top[1]]]},
        {"id": "middle-right", "points": [[560 + g, mid[0]], [940, mid[0]], [940, mid[1]], [440 + g, mid[1]]]},
        {"id": "middle-left", "points": [[60, mid[0]], [560, mid[0]], [440, mid[1]], [60, mid[1]]]},
        {"id": "bottom", "points": [[60, bottom[0]], [940, bottom[0]], [940, bottom[1]], [60, bottom[1]]]},
    ]
    return {
        "id": "three-tier",
        "name": name("三段（斜めコマ）", "Three tiers, slanted middle", "三段（斜格）"),
        "width": w,
        "height": h,
        "panels": panels,
        "sortOrder": 0,
        "printPreset": "B5",
    }


def main():
    if PACK_DIR.exists():
        shutil.rmtree(PACK_DIR)
    files = {}
    written = []
    for order, (asset_id, syllables, category, label) in enumerate(WRITTEN):
        vertical, horizontal = f"written/{asset_id}.svg", f"written/{asset_id}-horizontal.svg"
        files[vertical] = lettering(syllables, horizontal=False)
        files[horizontal] = lettering(syllables, horizontal=True)
        written.append({"id": asset_id, "file": vertical, "fileHorizontal": horizontal, "sortOrder": order,
                        "categoryIds": [category], "name": label})
    groups = {"written": written, "effects": [], "bubbles": []}
    for key, folder, entries in (("effects", "effects", EFFECTS), ("bubbles", "bubbles", BUBBLES)):
        for order, (asset_id, draw, category, label) in enumerate(entries):
            path = f"{folder}/{asset_id}.svg"
            files[path] = draw()
            groups[key].append({"id": asset_id, "file": path, "sortOrder": order, "categoryIds": [category],
                                "name": label})
    manifest = {
        "manifestVersion": 2,
        "id": PACK_ID,
        "version": "1.0.0",
        "author": "Brindlework",
        "name": name("クオーヴェル基本パック", "Quorvel core pack", "Quorvel 基础包"),
        "description": name(
            "最初から使える描き文字・効果・フキダシとカラー、コマ割りテンプレート。",
            "Lettering, effects, speech balloons, colours and a panel template to start with.",
            "开箱即用的手绘文字、效果、对话框、配色和分格模板。",
        ),
        "assets": groups,
        "categories": CATEGORIES,
        "colorPresets": [
            {"id": preset_id, "fill": fill, "stroke": stroke, "sortOrder": order, "name": label}
            for order, (preset_id, fill, stroke, label) in enumerate(COLOR_PRESETS)
        ],
        "templates": [three_tier_template()],
    }
    files["pack.json"] = json.dumps(manifest, ensure_ascii=False, indent=2) + "\n"
    for relative in sorted(files):
        target = PACK_DIR / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(files[relative].encode("utf-8"))


if __name__ == "__main__":
    main()
