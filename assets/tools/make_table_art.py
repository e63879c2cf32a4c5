#!/usr/bin/env python3
"""Writes the table itself and the frames of its seats.

    assets/pictures/Table.svg      the table: the felt inside a walnut rail with a gold inlay
    assets/pictures/FeltPanel.svg  the same felt as a panel of the menu and the sign-in screen
    assets/marks/SeatFrame.svg     the gold frame over a seat's picture (a ring: the picture shows through)
    assets/marks/SeatGlow.svg      the glow round the winner's seat
    assets/marks/SeatTimer.svg     the band round a seat's frame that the turn's time runs down
    assets/marks/Plate.svg         the dark, gold-edged plate under a seat's bet, its status and the pot

Each is drawn at the size its node has in the table's layout, so nothing stretches there. The
table is one picture, not a rail under a felt, so that a frame samples one large texture, not two.
Run from anywhere: python3 assets/tools/make_table_art.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep __pycache__ out of the assets folder

from svgkit import (  # noqa: E402
    FELT, FELT_DARK, FELT_LIGHT, GOLD, GOLD_DARK, GOLD_LIGHT, GOLD_STOPS, SUITS, WOOD, WOOD_DARK,
    WOOD_LIGHT, assets_dir, document, fmt, linear, radial, rounded, rounded_path, suit, write)

RIM = (1580, 720)
FELT_SIZE = (1520, 660)
FELT_RADIUS = 250
RAIL = (RIM[0] - FELT_SIZE[0]) / 2


def table():
    w, h = RIM
    r = FELT_RADIUS + RAIL
    fw, fh = FELT_SIZE
    cx, cy = w / 2, h / 2
    body = [rounded(0, 0, w, h, r, fill=WOOD_DARK),
            rounded(3, 2, w - 6, h - 8, r - 3, fill="url(#wood)"),
            # Light catching the rail's upper edge.
            rounded(8, 6, w - 16, h - 18, r - 8, fill="none", stroke="#ffffff", stroke_width="3",
                    stroke_opacity="0.14"),
            rounded(RAIL - 8, RAIL - 8, fw + 16, fh + 16, FELT_RADIUS + 8, fill="none", stroke=GOLD_DARK,
                    stroke_width="6"),
            rounded(RAIL - 8, RAIL - 8, fw + 16, fh + 16, FELT_RADIUS + 8, fill="none", stroke=GOLD,
                    stroke_width="3"),
            rounded(RAIL, RAIL, fw, fh, FELT_RADIUS, fill="url(#felt)"),
            # The rail's shadow on the cloth.
            rounded(RAIL + 2, RAIL + 2, fw - 4, fh - 4, FELT_RADIUS - 2, fill="none", stroke="#000000",
                    stroke_width="10", stroke_opacity="0.22"),
            # The printed betting line.
            rounded(RAIL + 54, RAIL + 54, fw - 108, fh - 108, FELT_RADIUS - 54, fill="none", stroke=GOLD_LIGHT,
                    stroke_width="3", stroke_opacity="0.3"),
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="150" fill="none" stroke="{GOLD_LIGHT}" '
            'stroke-width="2.5" stroke-opacity="0.18"/>']
    for i, name in enumerate(SUITS):
        x = cx + (i - 1.5) * 70
        body.append(suit(name, x, cy, 48, "#ffffff").replace('fill="#ffffff"', 'fill="#ffffff" fill-opacity="0.08"'))
    # The felt's gradient spans the felt's own box (userSpaceOnUse would need its place written twice).
    defs = (linear("wood", ((0, WOOD_LIGHT), (0.5, WOOD), (1, WOOD_DARK)))
            + radial("felt", ((0, FELT_LIGHT), (0.6, FELT), (1, FELT_DARK)), cx=0.5, cy=0.42, r=0.62))
    return document(w, h, "Table", body, defs)


# The menu's felt panels are 1300 x 740 and 1660 x 700; small corners keep their stretch unseen.
FELT_PANEL = (1500, 720)


def felt_panel():
    w, h = FELT_PANEL
    edge = 10
    body = [rounded(0, 0, w, h, 24, fill="url(#wood)"),
            rounded(edge, edge, w - 2 * edge, h - 2 * edge, 16, fill="url(#felt)", stroke=GOLD,
                    stroke_width="2.5"),
            rounded(edge + 3, edge + 3, w - 2 * edge - 6, h - 2 * edge - 6, 14, fill="none", stroke="#000000",
                    stroke_width="8", stroke_opacity="0.2"),
            rounded(edge + 36, edge + 36, w - 2 * edge - 72, h - 2 * edge - 72, 10, fill="none", stroke=GOLD_LIGHT,
                    stroke_width="2.5", stroke_opacity="0.22")]
    defs = (linear("wood", ((0, WOOD_LIGHT), (0.5, WOOD), (1, WOOD_DARK)))
            + radial("felt", ((0, FELT_LIGHT), (0.6, FELT), (1, FELT_DARK)), cx=0.5, cy=0.42, r=0.62))
    return document(w, h, "Felt panel", body, defs)


FRAME = 100
# A seat's picture is 200 or 240 units and its frame 20 more, so the picture fills this much of it.
FRAME_HOLE = 91.5


def seat_frame():
    edge = (FRAME - FRAME_HOLE) / 2
    ring = rounded_path(0.5, 0.5, FRAME - 1, FRAME - 1, 7) + " " + rounded_path(edge, edge, FRAME_HOLE, FRAME_HOLE, 1.5)
    body = [f'<path d="{ring}" fill="url(#frame)" fill-rule="evenodd" stroke="{GOLD_DARK}" stroke-width="0.8"/>',
            rounded(1.6, 1.6, FRAME - 3.2, FRAME - 3.2, 6, fill="none", stroke=GOLD_LIGHT, stroke_width="0.6",
                    stroke_opacity="0.8"),
            rounded(edge - 0.4, edge - 0.4, FRAME_HOLE + 0.8, FRAME_HOLE + 0.8, 1.8, fill="none",
                    stroke="#3a2600", stroke_width="0.8")]
    defs = linear("frame", GOLD_STOPS, x2=1, y2=1)
    return document(FRAME, FRAME, "Seat frame", body, defs)


# The timer is 36 units larger than the picture, 16 more than the frame, which covers its inside.
TIMER_HOLE = 91


def seat_timer():
    edge = (FRAME - TIMER_HOLE) / 2
    ring = rounded_path(0.5, 0.5, FRAME - 1, FRAME - 1, 9) + " " + rounded_path(edge, edge, TIMER_HOLE, TIMER_HOLE, 3)
    body = [f'<path d="{ring}" fill="url(#timer)" fill-rule="evenodd" stroke="#b26a00" stroke-width="0.8"/>',
            rounded(1.8, 1.8, FRAME - 3.6, FRAME - 3.6, 8, fill="none", stroke="#ffffff", stroke_width="0.8",
                    stroke_opacity="0.7")]
    defs = linear("timer", ((0, "#fff3b0"), (0.5, "#ffc928"), (1, "#ff9800")), x2=1, y2=1)
    return document(FRAME, FRAME, "Turn timer", body, defs)


def seat_glow():
    # Rings fading outwards stand in for a blur, which the renderer does not draw.
    body = []
    steps = 7
    for i in range(steps):
        inset = 1 + i * 2.2
        body.append(rounded(inset, inset, FRAME - 2 * inset, FRAME - 2 * inset, 12 - i, fill="none",
                            stroke=GOLD_LIGHT if i > steps - 3 else GOLD, stroke_width="2.6",
                            stroke_opacity=fmt(0.12 + 0.8 * i / (steps - 1))))
    return document(FRAME, FRAME, "Winner's glow", body)


PLATE = (200, 50)


def plate():
    w, h = PLATE
    body = [rounded(1, 1, w - 2, h - 2, h / 2 - 1, fill="url(#plate)", fill_opacity="0.78"),
            rounded(1.5, 1.5, w - 3, h - 3, h / 2 - 1.5, fill="none", stroke=GOLD, stroke_width="2",
                    stroke_opacity="0.75"),
            rounded(4, 3.5, w - 8, h / 2 - 3, h / 4, fill="#ffffff", fill_opacity="0.07")]
    defs = linear("plate", ((0, "#2a2a2a"), (1, "#050505")))
    return document(w, h, "Plate", body, defs)


def main():
    root = assets_dir()
    write(os.path.join(root, "pictures"), "Table.svg", table())
    write(os.path.join(root, "pictures"), "FeltPanel.svg", felt_panel())
    write(os.path.join(root, "marks"), "SeatFrame.svg", seat_frame())
    write(os.path.join(root, "marks"), "SeatGlow.svg", seat_glow())
    write(os.path.join(root, "marks"), "SeatTimer.svg", seat_timer())
    write(os.path.join(root, "marks"), "Plate.svg", plate())


if __name__ == "__main__":
    main()
