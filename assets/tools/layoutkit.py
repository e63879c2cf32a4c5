"""The building blocks of the scene layouts (assets/layouts/*.json) that the make_*_layout.py
scripts write: nodes, labels, buttons and panels in the game's look."""
import json
import os

GOLD, CREAM, WHITE, DARK = "#ffd54a", "#ffe9a8", "#ffffff", "#1b1b1b"


def text(value, size=30, color=WHITE, bold=False, **extra):
    t = {"text": value, "fontSize": size, "color": color}
    if bold:
        t["bold"] = True
    t.update(extra)
    return t


def node(name, position=(0, 0), size=(0, 0), children=None, **elements):
    n = {"name": name}
    if position != (0, 0):
        n["position"] = list(position)
    if size != (0, 0):
        n["size"] = list(size)
    n.update(elements)
    if children:
        n["children"] = children
    return n


def hidden(n):
    n["active"] = False
    return n


def button(name, position, label, size=(250, 96), color="#e0a526", label_color=DARK, **extra):
    return node(name, position, size, image={"color": color}, button={}, text=text(label, 40, label_color, True),
                **extra)


def close_button(position):
    return button("CloseButton", position, "X", (70, 70), color="#000000", label_color=WHITE)


def screen(name, children, **elements):
    """A scene's background: it fills the whole window, under the notch too; what it holds
    stays inside the safe area."""
    return node(name, size=(1920, 1080), anchor="fill", bleed=True, children=children, **elements)


def panel(name, size, title, children, color="#141414ff"):
    # Mirrored in a right-to-left language: the close button, the labels and their switches
    # swap sides.
    return hidden(node(name, size=size, image={"color": color}, mirror=True,
                       children=[node("Title", (0, -size[1] / 2 + 50), (size[0] - 40, 70), text=text(title, 44, CREAM, True))]
                       + children))


def write(name, layout, script):
    """Writes assets/layouts/<name>.json, saying which script made it."""
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "layouts", name + ".json")
    with open(out, "w", encoding="utf-8") as f:
        f.write(f"// Made by assets/tools/{script}; change the script, not this file.\n")
        json.dump(layout, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))
