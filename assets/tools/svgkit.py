"""Small helpers shared by the picture generators: documents, suit shapes, stars, colours.

Everything written here stays inside the SVG Tiny 1.2 subset that Qt's SVG renderer
draws: paths, rects, circles, ellipses, plain text, linear/radial gradients, group
transforms. No filters, masks, clip paths, patterns, CSS or external references.
"""

import math
import os

# One palette for every picture: green felt, dark walnut, gold trim, cream card stock and a deep
# burgundy, each lit from the upper left.
RED = "#c62828"
BLACK = "#1b1b1f"
GOLD = "#f2b705"
GOLD_DARK = "#9a6b00"
GOLD_LIGHT = "#ffe27a"
FELT_LIGHT, FELT, FELT_DARK = "#2f8f5b", "#1d6b3d", "#0e3f25"
WOOD_LIGHT, WOOD, WOOD_DARK = "#8a4e26", "#5b3417", "#2b1508"
BURGUNDY_LIGHT, BURGUNDY, BURGUNDY_DARK = "#b02a3e", "#7d1626", "#460912"
CREAM, CREAM_EDGE = "#fffbf2", "#d9cdb4"
FONT = "DejaVu Sans"
SERIF = "DejaVu Serif"

SUITS = ("Hearts", "Diamonds", "Clubs", "Spades")


def suit_colour(suit):
    return RED if suit in ("Hearts", "Diamonds") else BLACK


# Each suit is drawn in a 100 x 100 box whose centre is (50, 50).
_SUIT_SHAPES = {
    "Hearts": [
        '<path d="M50,92 C27,72 4,56 4,32 C4,16 16,5 30,5 C40,5 47,11 50,20 '
        'C53,11 60,5 70,5 C84,5 96,16 96,32 C96,56 73,72 50,92 Z"/>'
    ],
    "Diamonds": [
        '<path d="M50,2 Q68,28 88,50 Q68,72 50,98 Q32,72 12,50 Q32,28 50,2 Z"/>'
    ],
    "Clubs": [
        '<circle cx="50" cy="27" r="21"/>',
        '<circle cx="26" cy="59" r="21"/>',
        '<circle cx="74" cy="59" r="21"/>',
        '<path d="M38,40 L62,40 L62,62 L38,62 Z"/>',
        '<path d="M47,52 L53,52 C54,74 58,86 70,96 L30,96 C42,86 46,74 47,52 Z"/>',
    ],
    "Spades": [
        '<path d="M50,4 C66,24 96,42 96,63 C96,77 86,86 73,86 C64,86 57,82 53,75 '
        'C54,85 58,91 68,97 L32,97 C42,91 46,85 47,75 C43,82 36,86 27,86 '
        'C14,86 4,77 4,63 C4,42 34,24 50,4 Z"/>'
    ],
}


def suit(name, cx, cy, size, colour=None, rotate=0):
    """A suit symbol of `size` pixels centred at (cx, cy), optionally turned by `rotate` degrees."""
    colour = colour or suit_colour(name)
    scale = size / 100.0
    turn = f" rotate({fmt(rotate)})" if rotate else ""
    shapes = "".join(_SUIT_SHAPES[name])
    return (
        f'<g transform="translate({fmt(cx)},{fmt(cy)}){turn} scale({fmt(scale)}) '
        f'translate(-50,-50)" fill="{colour}">{shapes}</g>'
    )


def star_points(cx, cy, outer, inner, points=5, start=-90.0):
    """Path data of a star with `points` tips around (cx, cy)."""
    coords = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(start + i * 180.0 / points)
        coords.append(f"{fmt(cx + radius * math.cos(angle))},{fmt(cy + radius * math.sin(angle))}")
    return "M" + " L".join(coords) + " Z"


def crown(cx, top, w, h):
    """A five-pointed gold crown `w` wide and `h` high whose top is at `top`."""
    l, r, b = cx - w / 2, cx + w / 2, top + h
    tips = [(l, top + 0.25 * h), (cx - w / 4, top + 0.12 * h), (cx, top),
            (cx + w / 4, top + 0.12 * h), (r, top + 0.25 * h)]
    valleys = [(cx - 3 * w / 8, top + 0.6 * h), (cx - w / 8, top + 0.55 * h),
               (cx + w / 8, top + 0.55 * h), (cx + 3 * w / 8, top + 0.6 * h)]
    outline = [tips[0]]
    for valley, tip in zip(valleys, tips[1:]):
        outline += [valley, tip]
    d = f"M{fmt(l)},{fmt(b)} " + " ".join(f"L{fmt(x)},{fmt(y)}" for x, y in outline) + f" L{fmt(r)},{fmt(b)} Z"
    parts = [f'<path d="{d}" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="2.5" stroke-linejoin="round"/>',
             f'<rect x="{fmt(l)}" y="{fmt(b - 0.22 * h)}" width="{fmt(w)}" height="{fmt(0.22 * h)}" '
             f'fill="{GOLD_DARK}"/>']
    parts += [f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(w * 0.055)}" fill="{GOLD_LIGHT}" '
              f'stroke="{GOLD_DARK}" stroke-width="2"/>' for x, y in tips]
    for i, colour in enumerate(("#1565c0", "#c62828", "#2e7d32")):
        parts.append(f'<circle cx="{fmt(cx + (i - 1) * w / 3)}" cy="{fmt(b - 0.11 * h)}" '
                     f'r="{fmt(0.07 * h)}" fill="{colour}"/>')
    return parts


def linear(name, stops, x2=0, y2=1):
    """A linear gradient `name` from the top (or along x2, y2), stops as (offset, colour[, opacity])."""
    return (f'    <linearGradient id="{name}" x1="0" y1="0" x2="{fmt(x2)}" y2="{fmt(y2)}">\n'
            + _stops(stops) + "    </linearGradient>\n")


def radial(name, stops, cx=0.5, cy=0.5, r=0.5):
    """A radial gradient `name` around (cx, cy) of the shape's box."""
    return (f'    <radialGradient id="{name}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}">\n'
            + _stops(stops) + "    </radialGradient>\n")


def _stops(stops):
    out = ""
    for stop in stops:
        offset, colour = stop[0], stop[1]
        opacity = f' stop-opacity="{fmt(stop[2])}"' if len(stop) > 2 else ""
        out += f'      <stop offset="{fmt(offset)}" stop-color="{colour}"{opacity}/>\n'
    return out


GOLD_STOPS = ((0, GOLD_LIGHT), (0.45, GOLD), (1, GOLD_DARK))


def rounded(x, y, w, h, r, **attributes):
    """A rounded rectangle; attributes are written as given (fill_opacity becomes fill-opacity)."""
    extra = "".join(f' {key.replace("_", "-")}="{value}"' for key, value in attributes.items())
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" '
            f'rx="{fmt(r)}" ry="{fmt(r)}"{extra}/>')


def rounded_path(x, y, w, h, r):
    """Path data of a rounded rectangle, clockwise, for rings drawn with fill-rule evenodd."""
    r = min(r, w / 2, h / 2)
    return (f"M{fmt(x + r)},{fmt(y)} L{fmt(x + w - r)},{fmt(y)} Q{fmt(x + w)},{fmt(y)} {fmt(x + w)},{fmt(y + r)} "
            f"L{fmt(x + w)},{fmt(y + h - r)} Q{fmt(x + w)},{fmt(y + h)} {fmt(x + w - r)},{fmt(y + h)} "
            f"L{fmt(x + r)},{fmt(y + h)} Q{fmt(x)},{fmt(y + h)} {fmt(x)},{fmt(y + h - r)} "
            f"L{fmt(x)},{fmt(y + r)} Q{fmt(x)},{fmt(y)} {fmt(x + r)},{fmt(y)} Z")


def fmt(value):
    """A number in the shortest exact-enough form, so the files stay small and readable."""
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def document(width, height, title, body, defs=""):
    defs_block = f"  <defs>\n{defs}  </defs>\n" if defs else ""
    lines = "".join(f"  {line}\n" for line in body)
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
        f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
        f"  <title>{title}</title>\n"
        f"{defs_block}{lines}"
        "</svg>\n"
    )


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    return path


def assets_dir():
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
