#!/usr/bin/env python3
"""Writes the table's icons, the seat marks and the default avatar.

    assets/icons/<IconID name>.svg   the eight icons of the icon table (CoinIcon ... StatusChallenge)
    assets/marks/Coin.svg            the coin that flies between the table and the seats
    assets/marks/Dealer.svg          the dealer mark of a seat
    assets/marks/Master.svg          the master mark of a seat
    assets/marks/Female.svg          the female symbol of the profile panel
    assets/marks/Male.svg            the male symbol of the profile panel
    assets/marks/Wheel.svg           the lucky wheel's disc, eight sectors from the top clockwise
    assets/marks/WheelPointer.svg    the pointer above the lucky wheel
    assets/marks/WheelSlot.svg       the mark over the slot the wheel stopped at
    assets/avatars/Default.svg       the picture of a player who has none yet

Run from anywhere: python3 assets/tools/make_icons.py
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep __pycache__ out of the assets folder

from svgkit import (  # noqa: E402
    BURGUNDY, BURGUNDY_DARK, BURGUNDY_LIGHT, FONT, GOLD, GOLD_DARK, GOLD_LIGHT, assets_dir, crown,
    document, fmt, linear, radial, star_points, write)

ICON = 128
MARK = 96
AVATAR = 256

SILVER, SILVER_DARK, SILVER_LIGHT = "#c9d1d9", "#6b7783", "#f4f7fa"
GREEN, RED, BLUE, ORANGE = "#2e7d32", "#c62828", "#1565c0", "#ef6c00"

GRADIENTS = {
    "gold": (GOLD_LIGHT, GOLD),
    "silver": (SILVER_LIGHT, SILVER),
}


def gradient_defs(*names):
    out = ""
    for name in names:
        light, base = GRADIENTS[name]
        out += radial(name, ((0, light), (0.6, base), (1, GOLD_DARK if name == "gold" else SILVER_DARK)),
                      cx=0.35, cy=0.3, r=0.85)
    return out


def coin(cx, cy, r, metal="gold", emblem="star"):
    """A coin seen from the front: a reeded rim, a raised face and an embossed emblem (a star or
    a question mark), lit from the upper left like every other picture."""
    dark = GOLD_DARK if metal == "gold" else SILVER_DARK
    light = GOLD_LIGHT if metal == "gold" else SILVER_LIGHT
    parts = [f'<circle cx="{fmt(cx)}" cy="{fmt(cy + r * 0.07)}" r="{fmt(r)}" fill="{dark}"/>',
             f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="url(#{metal})" '
             f'stroke="{dark}" stroke-width="{fmt(r * 0.05)}"/>']
    ticks = []
    for i in range(40):
        a = math.radians(i * 9)
        ticks.append(f"M{fmt(cx + r * 0.84 * math.cos(a))},{fmt(cy + r * 0.84 * math.sin(a))} "
                     f"L{fmt(cx + r * 0.95 * math.cos(a))},{fmt(cy + r * 0.95 * math.sin(a))}")
    parts += [f'<path d="{" ".join(ticks)}" stroke="{dark}" stroke-width="{fmt(r * 0.035)}" stroke-opacity="0.55"/>',
              f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * 0.8)}" fill="url(#{metal})" '
              f'stroke="{dark}" stroke-width="{fmt(r * 0.04)}"/>',
              f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * 0.68)}" fill="none" '
              f'stroke="{light}" stroke-width="{fmt(r * 0.03)}" stroke-opacity="0.9"/>']
    lift = r * 0.035  # the emblem's light edge, up and left of its shadow
    if emblem == "star":
        parts += [f'<path d="{star_points(cx - lift, cy - lift, r * 0.46, r * 0.19)}" fill="{light}"/>',
                  f'<path d="{star_points(cx, cy, r * 0.46, r * 0.19)}" fill="{dark}" fill-opacity="0.85"/>']
    else:
        mark = (f'font-family="{FONT}" font-weight="bold" font-size="{fmt(r * 0.95)}" text-anchor="middle"')
        parts += [f'<text x="{fmt(cx - lift)}" y="{fmt(cy + r * 0.33 - lift)}" {mark} fill="{light}">?</text>',
                  f'<text x="{fmt(cx)}" y="{fmt(cy + r * 0.33)}" {mark} fill="{dark}">?</text>']
    parts.append(f'<ellipse cx="{fmt(cx - r * 0.3)}" cy="{fmt(cy - r * 0.42)}" rx="{fmt(r * 0.36)}" '
                 f'ry="{fmt(r * 0.16)}" fill="#ffffff" fill-opacity="0.3" '
                 f'transform="rotate(-30,{fmt(cx - r * 0.3)},{fmt(cy - r * 0.42)})"/>')
    return parts


def coin_edge(cx, cy, rx, ry):
    """One coin of a stack, seen from the side."""
    return [f'<rect x="{fmt(cx - rx)}" y="{fmt(cy)}" width="{fmt(2 * rx)}" height="{fmt(ry * 0.9)}" fill="{GOLD_DARK}"/>',
            f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy + ry * 0.9)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="{GOLD_DARK}"/>',
            f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="{GOLD}" '
            f'stroke="{GOLD_DARK}" stroke-width="2"/>',
            f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx * 0.62)}" ry="{fmt(ry * 0.55)}" fill="none" '
            f'stroke="{GOLD_DARK}" stroke-width="1.5" stroke-opacity="0.6"/>']


def arrow(points, colour, outline="#ffffff"):
    d = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points) + " Z"
    return f'<path d="{d}" fill="{colour}" stroke="{outline}" stroke-width="3" stroke-linejoin="round"/>'


def up_arrow(cx, top, w, h, colour, outline="#ffffff"):
    head = h * 0.45
    return arrow([(cx, top), (cx + w / 2, top + head), (cx + w * 0.2, top + head), (cx + w * 0.2, top + h),
                  (cx - w * 0.2, top + h), (cx - w * 0.2, top + head), (cx - w / 2, top + head)], colour, outline)


def disc(colour):
    c = ICON / 2
    return [f'<circle cx="{c}" cy="{c}" r="58" fill="{colour}" stroke="#ffffff" stroke-width="5"/>']


def sword(angle):
    blade = "M0,-46 L6,-38 L6,20 L-6,20 L-6,-38 Z"
    return (f'<g transform="translate(64,64) rotate({angle}) scale(0.82)" fill="#ffffff" '
            f'stroke="{ORANGE}" stroke-width="3" stroke-linejoin="round">'
            f'<path d="{blade}"/>'
            '<rect x="-18" y="20" width="36" height="7" rx="3" ry="3"/>'
            '<rect x="-4" y="27" width="8" height="16"/>'
            '<circle cx="0" cy="47" r="6"/></g>')


def icons():
    c = ICON / 2
    yield "CoinIcon", coin(c, c - 2, 54), gradient_defs("gold")
    yield "AskIcon", coin(c, c - 2, 54, "silver", "?"), gradient_defs("silver")
    yield ("Offer",
           coin_edge(50, 96, 36, 12) + coin_edge(50, 78, 36, 12) + coin_edge(50, 60, 36, 12)
           + [up_arrow(98, 18, 44, 70, "#43a047", "#1b5e20")], "")
    yield ("CounterOffer",
           [arrow([(14, 36), (86, 36), (86, 18), (116, 46), (86, 74), (86, 56), (14, 56)], BLUE),
            arrow([(114, 72), (42, 72), (42, 54), (12, 82), (42, 110), (42, 92), (114, 92)], ORANGE)], "")
    yield ("StatusOffer",
           disc(GREEN) + coin(c, c + 8, 30) + [up_arrow(c, 10, 34, 34, "#ffffff", GREEN)],
           gradient_defs("gold"))
    yield ("StatusWithdraw",
           disc(RED) + ['<rect x="38" y="26" width="7" height="78" rx="3" ry="3" fill="#ffffff"/>',
                        '<path d="M45,30 C58,22 70,38 92,30 L92,64 C70,72 58,56 45,64 Z" fill="#ffffff"/>'], "")
    yield ("StatusAsk",
           disc(BLUE) + [f'<text x="{c}" y="92" font-family="{FONT}" font-weight="bold" font-size="80" '
                         'text-anchor="middle" fill="#ffffff">?</text>'], "")
    yield "StatusChallenge", disc(ORANGE) + [sword(-40), sword(40)], ""


def dealer():
    c = MARK / 2
    parts = [f'<circle cx="{c}" cy="{c + 2}" r="44" fill="#000000" fill-opacity="0.25"/>',
             f'<circle cx="{c}" cy="{c}" r="44" fill="#fafafa" stroke="#263238" stroke-width="4"/>']
    # The notches of a casino dealer button.
    for i in range(8):
        parts.append(f'<rect x="{c - 4}" y="6" width="8" height="10" rx="2" ry="2" fill="{RED}" '
                     f'transform="rotate({i * 45},{c},{c})"/>')
    parts += [f'<circle cx="{c}" cy="{c}" r="30" fill="none" stroke="#263238" stroke-width="2"/>',
              f'<text x="{c}" y="{c + 15}" font-family="{FONT}" font-weight="bold" font-size="42" '
              'text-anchor="middle" fill="#263238">D</text>']
    return parts


def master():
    c = MARK / 2
    return ([f'<circle cx="{c}" cy="{c}" r="44" fill="#6a1b9a" stroke="{GOLD}" stroke-width="4"/>',
             f'<circle cx="{c}" cy="{c}" r="37" fill="none" stroke="{GOLD_LIGHT}" stroke-width="1.5" '
             'stroke-opacity="0.6"/>']
            + crown(c, 26, 56, 42))


def gender(colour, male):
    """The gender symbol in white on a coloured disc: a ring with a cross below, or an arrow."""
    c = MARK / 2
    parts = [f'<circle cx="{c}" cy="{c}" r="44" fill="{colour}" stroke="#ffffff" stroke-width="3"/>']
    line = 'fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"'
    if male:
        parts += [f'<circle cx="{c - 8}" cy="{c + 8}" r="18" {line}/>',
                  f'<path d="M{c + 5},{c - 5} L{c + 22},{c - 22} M{c + 6},{c - 22} L{c + 22},{c - 22} '
                  f'L{c + 22},{c - 6}" {line}/>']
    else:
        parts += [f'<circle cx="{c}" cy="{c - 10}" r="18" {line}/>',
                  f'<path d="M{c},{c + 8} L{c},{c + 34} M{c - 12},{c + 22} L{c + 12},{c + 22}" {line}/>']
    return parts


def avatar():
    c = AVATAR / 2
    return [f'<rect x="0" y="0" width="{AVATAR}" height="{AVATAR}" fill="#dfe5e8"/>',
            f'<circle cx="{c}" cy="100" r="50" fill="#8fa1ab"/>',
            f'<path d="M36,256 C36,192 78,164 {c},164 C178,164 220,192 220,256 Z" fill="#8fa1ab"/>']


WHEEL = 512
WHEEL_SECTORS = ("#fff6e0", "#f7c95a")  # light, so that the slots' dark amounts read on them


def wheel(sectors=8):
    """Sector k (from 0) runs clockwise from k slots past the top, as the slots are laid out."""
    c, r = WHEEL / 2, WHEEL / 2 - 34

    def at(degrees, radius):
        a = math.radians(90 - degrees)
        return fmt(c + radius * math.cos(a)), fmt(c - radius * math.sin(a))

    size = 360 / sectors
    parts = [f'<circle cx="{c}" cy="{c + 4}" r="{WHEEL / 2 - 4}" fill="#000000" fill-opacity="0.3"/>',
             f'<circle cx="{c}" cy="{c}" r="{WHEEL / 2 - 4}" fill="url(#gold)" stroke="{GOLD_DARK}" stroke-width="3"/>',
             f'<circle cx="{c}" cy="{c}" r="{r + 16}" fill="{BURGUNDY}" stroke="{GOLD_DARK}" stroke-width="2"/>']
    # Lamps round the rim, two to a sector.
    for k in range(sectors * 2):
        x, y = at((k + 0.5) * size / 2, r + 25)
        parts.append(f'<circle cx="{x}" cy="{y}" r="7" fill="url(#lamp)" stroke="{GOLD_DARK}" stroke-width="1.5"/>')
    for k in range(sectors):
        x0, y0 = at(k * size, r)
        x1, y1 = at((k + 1) * size, r)
        parts.append(f'<path d="M{c},{c} L{x0},{y0} A{r},{r} 0 0 1 {x1},{y1} Z" '
                     f'fill="{WHEEL_SECTORS[k % 2]}" stroke="{GOLD_DARK}" stroke-width="2.5"/>')
    # The sectors' light from the upper left, and the shade opposite.
    parts.append(f'<circle cx="{c}" cy="{c}" r="{r}" fill="url(#wheelShade)"/>')
    for k in range(sectors):
        x, y = at(k * size, r + 8)
        parts.append(f'<circle cx="{x}" cy="{y}" r="7" fill="url(#gold)" stroke="{GOLD_DARK}" stroke-width="2"/>')
    parts += [f'<circle cx="{c}" cy="{c}" r="52" fill="{BURGUNDY}" stroke="{GOLD_DARK}" stroke-width="3"/>',
              f'<circle cx="{c}" cy="{c}" r="40" fill="url(#gold)" stroke="{GOLD_DARK}" stroke-width="2.5"/>',
              f'<path d="{star_points(c, c, 26, 11)}" fill="{GOLD_DARK}" fill-opacity="0.85"/>']
    return parts


def wheel_defs():
    return gradient_defs("gold") + radial("lamp", ((0, "#ffffff"), (0.5, GOLD_LIGHT), (1, GOLD)), cx=0.4, cy=0.35) + radial("wheelShade", ((0, "#ffffff", 0.22), (0.55, "#ffffff", 0),
                                                         (1, "#000000", 0.18)), cx=0.35, cy=0.3, r=0.8)


def wheel_slot_mark():
    """The mark over the slot the wheel stopped at: a burgundy plate in a gold edge (130 x 170)."""
    return [f'<rect x="3" y="3" width="124" height="164" rx="16" ry="16" fill="{BURGUNDY}" fill-opacity="0.88" '
            f'stroke="{GOLD}" stroke-width="5"/>',
            f'<rect x="9" y="9" width="112" height="152" rx="11" ry="11" fill="none" stroke="{GOLD_LIGHT}" '
            'stroke-width="1.5" stroke-opacity="0.7"/>']


def pointer():
    d = "M14,10 Q48,-2 82,10 Q92,16 86,30 L52,110 Q48,117 44,110 L10,30 Q4,16 14,10 Z"
    return [f'<path d="{d}" fill="url(#pointer)" stroke="{GOLD_DARK}" stroke-width="4" stroke-linejoin="round"/>',
            f'<circle cx="48" cy="28" r="12" fill="url(#gold)" stroke="{GOLD_DARK}" stroke-width="2.5"/>']


def pointer_defs():
    return gradient_defs("gold") + linear("pointer", ((0, BURGUNDY_LIGHT), (1, BURGUNDY_DARK)), x2=1, y2=0.4)


def main():
    root = assets_dir()
    for name, body, defs in icons():
        write(os.path.join(root, "icons"), f"{name}.svg", document(ICON, ICON, name, body, defs))
    marks = os.path.join(root, "marks")
    write(marks, "Coin.svg", document(MARK, MARK, "Coin", coin(MARK / 2, MARK / 2 - 2, 42), gradient_defs("gold")))
    write(marks, "Dealer.svg", document(MARK, MARK, "Dealer", dealer()))
    write(marks, "Master.svg", document(MARK, MARK, "Master", master()))
    write(marks, "Female.svg", document(MARK, MARK, "Female", gender("#c2185b", False)))
    write(marks, "Male.svg", document(MARK, MARK, "Male", gender("#1e66c4", True)))
    write(marks, "Wheel.svg", document(WHEEL, WHEEL, "Lucky wheel", wheel(), wheel_defs()))
    write(marks, "WheelSlot.svg", document(130, 170, "Lucky wheel's prize", wheel_slot_mark()))
    write(marks, "WheelPointer.svg", document(96, 120, "Lucky wheel pointer", pointer(), pointer_defs()))
    write(os.path.join(root, "avatars"), "Default.svg", document(AVATAR, AVATAR, "Default avatar", avatar()))


if __name__ == "__main__":
    main()
