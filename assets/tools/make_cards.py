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
    BURGUNDY, BURGUNDY_DARK, BURGUNDY_LIGHT, CREAM, CREAM_EDGE, FONT, GOLD, GOLD_DARK, GOLD_LIGHT,
    GOLD_STOPS, SUITS, assets_dir, crown, document, fmt, linear, star_points, suit, suit_colour, write)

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
            f'fill="url(#stock)" stroke="{CREAM_EDGE}" stroke-width="3"/>')


# Card stock: cream, a shade warmer towards the lower right, as the light falls on every picture.
STOCK = linear("stock", ((0, "#ffffff"), (0.5, CREAM), (1, "#f4ecdc")), x2=0.6, y2=1)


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


SKIN, SKIN_DARK = "#f3cfa9", "#b07d52"


def bust(type_name, suit_name):
    """The upper half of a court figure, head at the top, cut at the card's middle."""
    colour = suit_colour(suit_name)
    robe = (f"M68,{fmt(CY)} L68,158 Q70,128 100,122 L150,122 Q180,128 182,158 L182,{fmt(CY)} Z")
    collar = "M100,122 Q125,150 150,122 L146,134 Q125,158 104,134 Z"
    parts = [f'<path d="{robe}" fill="{colour}" stroke="{GOLD_DARK}" stroke-width="2"/>',
             f'<path d="M125,140 L125,{fmt(CY)}" stroke="{GOLD}" stroke-width="5"/>',
             f'<path d="{collar}" fill="url(#trim)" stroke="{GOLD_DARK}" stroke-width="1.5"/>',
             f'<rect x="116" y="106" width="18" height="20" fill="{SKIN}"/>',
             f'<ellipse cx="125" cy="92" rx="22" ry="26" fill="{SKIN}" stroke="{SKIN_DARK}" stroke-width="1.5"/>',
             '<circle cx="117" cy="90" r="2.4" fill="#3b2a1e"/><circle cx="133" cy="90" r="2.4" fill="#3b2a1e"/>',
             f'<path d="M118,104 Q125,109 132,104" fill="none" stroke="{SKIN_DARK}" stroke-width="2" stroke-linecap="round"/>']
    if type_name == "King":
        parts.append(f'<path d="M104,100 Q106,124 125,128 Q144,124 146,100 Q140,112 125,112 Q110,112 104,100 Z" '
                     f'fill="#e8e2d6" stroke="#9e9484" stroke-width="1.2"/>')  # the beard
        parts += crown(CX, 48, 52, 30)
    elif type_name == "Queen":
        parts.append(f'<path d="M101,96 Q98,62 125,62 Q152,62 149,96 Q156,120 146,130 Q148,100 140,78 '
                     f'Q125,70 110,78 Q102,100 104,130 Q94,120 101,96 Z" fill="#7a4a22"/>')  # the hair
        parts += tiara(CX, 46, 46, 26)
    else:
        parts += cap(CX, 56, 52, 24, colour)
    parts.append(suit(suit_name, 150, 160, 20, GOLD_LIGHT))
    return parts


def court(type_name, suit_name):
    colour = suit_colour(suit_name)
    parts = [f'<rect x="56" y="46" width="138" height="258" rx="10" ry="10" fill="{TINT[suit_name]}" '
             f'stroke="url(#trim)" stroke-width="5"/>',
             f'<rect x="63" y="53" width="124" height="244" rx="6" ry="6" fill="none" '
             f'stroke="{colour}" stroke-width="1.2" stroke-opacity="0.6"/>']
    figure = bust(type_name, suit_name)
    # Double-ended, as on a printed deck: the same half turned about the middle.
    parts += [f"<g>{''.join(figure)}</g>", f'<g transform="rotate(180,{fmt(CX)},{fmt(CY)})">{"".join(figure)}</g>',
              f'<path d="M63,{fmt(CY)} L187,{fmt(CY)}" stroke="{GOLD_DARK}" stroke-width="2"/>']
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
    defs = STOCK + (linear("trim", GOLD_STOPS, x2=1, y2=1) if type_name in ("Jack", "Queen", "King") else "")
    return document(WIDTH, HEIGHT, f"{type_name} of {suit_name}", body, defs)


def back():
    body = [f'<rect x="1.5" y="1.5" width="{WIDTH - 3}" height="{HEIGHT - 3}" rx="16" ry="16" '
            f'fill="url(#stock)" stroke="{CREAM_EDGE}" stroke-width="3"/>',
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
                        f'L{fmt(x - 7)},{fmt(y)} Z" fill="{GOLD_LIGHT}" fill-opacity="0.16"/>')
    body += [f'<rect x="22" y="22" width="206" height="306" rx="7" ry="7" fill="none" '
             f'stroke="url(#trim)" stroke-width="3"/>',
             f'<circle cx="{fmt(CX)}" cy="{fmt(CY)}" r="58" fill="{BURGUNDY_DARK}" stroke="url(#trim)" stroke-width="5"/>',
             f'<circle cx="{fmt(CX)}" cy="{fmt(CY)}" r="48" fill="none" stroke="{GOLD_LIGHT}" '
             'stroke-width="1.5" stroke-opacity="0.7"/>',
             suit("Spades", CX - 17, CY - 17, 28, GOLD_LIGHT),
             suit("Hearts", CX + 17, CY - 17, 28, GOLD_LIGHT),
             suit("Diamonds", CX - 17, CY + 17, 28, GOLD_LIGHT),
             suit("Clubs", CX + 17, CY + 17, 28, GOLD_LIGHT)]
    defs = (STOCK + linear("trim", GOLD_STOPS, x2=1, y2=1)
            + linear("backFill", ((0, BURGUNDY_LIGHT), (0.55, BURGUNDY), (1, BURGUNDY_DARK)), x2=1, y2=1))
    return document(WIDTH, HEIGHT, "Card back", body, defs)


def main():
    folder = os.path.join(assets_dir(), "cards")
    for suit_name in SUITS:
        for type_name in TYPES:
            write(folder, f"{suit_name}_{type_name}.svg", face(suit_name, type_name))
    write(folder, "Back.svg", back())


if __name__ == "__main__":
    main()
