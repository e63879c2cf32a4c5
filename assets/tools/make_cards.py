#!/usr/bin/env python3
"""Writes the 24 card faces and the card back to assets/cards/.

A face is named <Suit>_<Type>.svg with the card record's own strings
(e.g. Hearts_Ace.svg); the back is Back.svg. Run from anywhere:
    python3 assets/tools/make_cards.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep __pycache__ out of the assets folder

from svgkit import (  # noqa: E402
    FONT, GOLD, GOLD_DARK, GOLD_LIGHT, SERIF, SUITS, assets_dir, crown, document,
    fmt, star_points, suit, suit_colour, write)

WIDTH, HEIGHT = 250, 350
CX, CY = WIDTH / 2, HEIGHT / 2

TYPES = ("Nine", "Ten", "Jack", "Queen", "King", "Ace")
LABELS = {"Nine": "9", "Ten": "10", "Jack": "J", "Queen": "Q", "King": "K", "Ace": "A"}

# Pip columns and rows of the number cards, inside the corner indices.
LEFT, RIGHT = 80, 170
ROWS = [72 + i * (206 / 3) for i in range(4)]
PIP = 38

TINT = {"Hearts": "#fdeeee", "Diamonds": "#fdeeee", "Clubs": "#eef1f6", "Spades": "#eef1f6"}


def card_outline():
    return (f'<rect x="1.5" y="1.5" width="{WIDTH - 3}" height="{HEIGHT - 3}" rx="16" ry="16" '
            'fill="#ffffff" stroke="#9e9e9e" stroke-width="3"/>')


def corner_index(label, suit_name):
    colour = suit_colour(suit_name)
    # "10" is squeezed sideways so that it stays as narrow as the single letters.
    squeeze, size = (" scale(0.8,1)", 36) if len(label) > 1 else ("", 40)
    index = (f'<text transform="translate(31,52){squeeze}" x="0" y="0" font-family="{FONT}" '
             f'font-weight="bold" font-size="{size}" text-anchor="middle" fill="{colour}">{label}</text>'
             f'{suit(suit_name, 31, 78, 28)}')
    return [f"<g>{index}</g>",
            f'<g transform="rotate(180,{fmt(CX)},{fmt(CY)})">{index}</g>']


def pip(suit_name, x, y):
    # Pips in the lower half stand upside down, as on a printed deck.
    return suit(suit_name, x, y, PIP, rotate=180 if y > CY else 0)


def number_pips(type_name, suit_name):
    spots = [(column, row) for column in (LEFT, RIGHT) for row in ROWS]
    if type_name == "Nine":
        spots.append((CX, CY))
    else:
        spots += [(CX, (ROWS[0] + ROWS[1]) / 2), (CX, (ROWS[2] + ROWS[3]) / 2)]
    return [pip(suit_name, x, y) for x, y in spots]


def ace(suit_name):
    return [f'<circle cx="{fmt(CX)}" cy="{fmt(CY)}" r="82" fill="none" '
            f'stroke="{suit_colour(suit_name)}" stroke-width="2" stroke-opacity="0.35"/>',
            suit(suit_name, CX, CY, 120)]


def tiara(cx, top, w, h):
    l, r, b = cx - w / 2, cx + w / 2, top + h
    d = (f"M{fmt(l)},{fmt(b)} L{fmt(l)},{fmt(top + 0.42 * h)} "
         f"Q{fmt(cx - 0.3 * w)},{fmt(top + 0.62 * h)} {fmt(cx - 0.18 * w)},{fmt(top + 0.3 * h)} "
         f"Q{fmt(cx - 0.08 * w)},{fmt(top + 0.5 * h)} {fmt(cx)},{fmt(top + 0.08 * h)} "
         f"Q{fmt(cx + 0.08 * w)},{fmt(top + 0.5 * h)} {fmt(cx + 0.18 * w)},{fmt(top + 0.3 * h)} "
         f"Q{fmt(cx + 0.3 * w)},{fmt(top + 0.62 * h)} {fmt(r)},{fmt(top + 0.42 * h)} "
         f"L{fmt(r)},{fmt(b)} Z")
    parts = [f'<path d="{d}" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="2.5" stroke-linejoin="round"/>',
             f'<rect x="{fmt(l)}" y="{fmt(b - 0.2 * h)}" width="{fmt(w)}" height="{fmt(0.2 * h)}" '
             f'fill="{GOLD_DARK}"/>']
    for x, y in ((cx - 0.18 * w, top + 0.3 * h), (cx + 0.18 * w, top + 0.3 * h),
                 (l, top + 0.42 * h), (r, top + 0.42 * h)):
        parts.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(0.045 * w)}" fill="#ffffff" '
                     f'stroke="{GOLD_DARK}" stroke-width="1.5"/>')
    parts.append(f'<circle cx="{fmt(cx)}" cy="{fmt(top + 0.08 * h)}" r="{fmt(0.08 * w)}" fill="#ad1457" '
                 f'stroke="{GOLD_DARK}" stroke-width="2"/>')
    return parts


def cap(cx, top, w, h, colour):
    l, r, b = cx - w / 2, cx + w / 2, top + h
    dome = (f"M{fmt(l + 0.08 * w)},{fmt(b)} C{fmt(l + 0.08 * w)},{fmt(top + 0.1 * h)} "
            f"{fmt(r - 0.08 * w)},{fmt(top + 0.1 * h)} {fmt(r - 0.08 * w)},{fmt(b)} Z")
    feather = (f"M{fmt(cx + 0.12 * w)},{fmt(top + 0.38 * h)} "
               f"C{fmt(cx + 0.3 * w)},{fmt(top - 0.1 * h)} {fmt(cx + 0.6 * w)},{fmt(top - 0.15 * h)} "
               f"{fmt(cx + 0.72 * w)},{fmt(top - 0.12 * h)} "
               f"C{fmt(cx + 0.55 * w)},{fmt(top + 0.02 * h)} {fmt(cx + 0.35 * w)},{fmt(top + 0.25 * h)} "
               f"{fmt(cx + 0.2 * w)},{fmt(top + 0.48 * h)} Z")
    return [f'<path d="{feather}" fill="{colour}" stroke="{GOLD_DARK}" stroke-width="1.5"/>',
            f'<path d="{dome}" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="2.5"/>',
            f'<ellipse cx="{fmt(cx)}" cy="{fmt(b)}" rx="{fmt(w * 0.55)}" ry="{fmt(h * 0.12)}" '
            f'fill="{GOLD_DARK}"/>',
            f'<path d="{star_points(cx, top + 0.55 * h, 0.12 * w, 0.05 * w)}" fill="{GOLD_LIGHT}"/>']


def court(type_name, suit_name):
    colour = suit_colour(suit_name)
    parts = [f'<rect x="58" y="48" width="134" height="254" rx="10" ry="10" fill="{TINT[suit_name]}" '
             f'stroke="{colour}" stroke-width="3"/>',
             f'<rect x="64" y="54" width="122" height="242" rx="6" ry="6" fill="none" '
             f'stroke="{GOLD_DARK}" stroke-width="1.5" stroke-opacity="0.6"/>']
    if type_name == "King":
        parts += crown(CX, 72, 92, 62)
    elif type_name == "Queen":
        parts += tiara(CX, 74, 92, 58)
    else:
        parts += cap(CX, 84, 80, 48, colour)
    parts.append(f'<text x="{fmt(CX)}" y="218" font-family="{SERIF}" font-weight="bold" font-size="84" '
                 f'text-anchor="middle" fill="{colour}">{LABELS[type_name]}</text>')
    parts.append(suit(suit_name, CX, 268, 34))
    return parts


def face(suit_name, type_name):
    body = [card_outline()]
    if type_name in ("Nine", "Ten"):
        body += number_pips(type_name, suit_name)
    elif type_name == "Ace":
        body += ace(suit_name)
    else:
        body += court(type_name, suit_name)
    body += corner_index(LABELS[type_name], suit_name)
    return document(WIDTH, HEIGHT, f"{type_name} of {suit_name}", body)


def back():
    body = [f'<rect x="1.5" y="1.5" width="{WIDTH - 3}" height="{HEIGHT - 3}" rx="16" ry="16" '
            'fill="#ffffff" stroke="#9e9e9e" stroke-width="3"/>',
            '<rect x="14" y="14" width="222" height="322" rx="10" ry="10" fill="url(#backFill)"/>']
    # A lattice of small diamonds, kept fully inside the inner panel (no clipping needed).
    step_x, step_y = 24, 30
    for row in range(11):
        y = 29 + row * step_y
        offset = step_x / 2 if row % 2 else 0
        for column in range(10):
            x = 29 + offset + column * step_x
            if x > 222:
                continue
            body.append(f'<path d="M{fmt(x)},{fmt(y - 9)} L{fmt(x + 7)},{fmt(y)} L{fmt(x)},{fmt(y + 9)} '
                        f'L{fmt(x - 7)},{fmt(y)} Z" fill="#ffffff" fill-opacity="0.12"/>')
    body += [f'<rect x="22" y="22" width="206" height="306" rx="7" ry="7" fill="none" '
             f'stroke="{GOLD}" stroke-width="2.5"/>',
             f'<circle cx="{fmt(CX)}" cy="{fmt(CY)}" r="56" fill="#0d3b66" stroke="{GOLD}" stroke-width="4"/>',
             f'<circle cx="{fmt(CX)}" cy="{fmt(CY)}" r="47" fill="none" stroke="{GOLD_LIGHT}" '
             'stroke-width="1.5" stroke-opacity="0.7"/>',
             suit("Spades", CX - 17, CY - 17, 28, GOLD_LIGHT),
             suit("Hearts", CX + 17, CY - 17, 28, GOLD_LIGHT),
             suit("Diamonds", CX - 17, CY + 17, 28, GOLD_LIGHT),
             suit("Clubs", CX + 17, CY + 17, 28, GOLD_LIGHT)]
    defs = ('    <linearGradient id="backFill" x1="0" y1="0" x2="1" y2="1">\n'
            '      <stop offset="0" stop-color="#1d5fa8"/>\n'
            '      <stop offset="1" stop-color="#0d3b66"/>\n'
            '    </linearGradient>\n')
    return document(WIDTH, HEIGHT, "Card back", body, defs)


def main():
    folder = os.path.join(assets_dir(), "cards")
    for suit_name in SUITS:
        for type_name in TYPES:
            write(folder, f"{suit_name}_{type_name}.svg", face(suit_name, type_name))
    write(folder, "Back.svg", back())


if __name__ == "__main__":
    main()
