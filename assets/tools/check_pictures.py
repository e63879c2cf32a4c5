#!/usr/bin/python3
"""Checks every SVG under assets/: well-formed XML, no external references, and drawn by
Qt's own SVG renderer without a warning. Optionally writes a PNG of each into a folder.

Needs the Debian package python3-pyqt6.qtsvg (a tool for remaking the pictures only; the
game itself does not use Python). Usage:
    /usr/bin/python3 assets/tools/check_pictures.py [png-folder]
Exits 1 when any picture fails.
"""

import glob
import os
import sys
import xml.dom.minidom

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt6.QtCore import QtMsgType, qInstallMessageHandler  # noqa: E402
from PyQt6.QtGui import QColor, QGuiApplication, QImage, QPainter  # noqa: E402
from PyQt6.QtSvg import QSvgRenderer  # noqa: E402

FORBIDDEN = ("<filter", "<mask", "<clipPath", "<pattern", "<style", "<foreignObject",
             "<image", "xlink:href", "@import", "http://www.w3.org/1999/xlink")

warnings = []


def collect(kind, _context, message):
    if kind != QtMsgType.QtDebugMsg:
        warnings.append(message)


def check(path, png_folder):
    problems = []
    try:
        xml.dom.minidom.parse(path)
    except Exception as error:  # any parse failure is a broken picture
        return [f"not well-formed XML: {error}"]
    text = open(path, encoding="utf-8").read()
    problems += [f"uses {word}" for word in FORBIDDEN if word in text]

    warnings.clear()
    renderer = QSvgRenderer(path)
    if not renderer.isValid():
        problems.append("Qt cannot load it")
        return problems
    size = renderer.defaultSize()
    image = QImage(size, QImage.Format.Format_ARGB32)
    image.fill(QColor(0, 0, 0, 0))
    painter = QPainter(image)
    renderer.render(painter)
    painter.end()
    problems += [f"Qt: {message}" for message in warnings]
    if png_folder:
        image.save(os.path.join(png_folder, os.path.basename(path)[:-4] + ".png"))
    return problems


def main():
    app = QGuiApplication(sys.argv[:1])  # noqa: F841 (text needs a GUI application)
    qInstallMessageHandler(collect)
    png_folder = sys.argv[1] if len(sys.argv) > 1 else None
    if png_folder:
        os.makedirs(png_folder, exist_ok=True)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    paths = sorted(glob.glob(os.path.join(root, "**", "*.svg"), recursive=True))
    failed = 0
    for path in paths:
        problems = check(path, png_folder)
        name = os.path.relpath(path, root)
        if problems:
            failed += 1
            print(f"FAIL {name}: " + "; ".join(problems))
    print(f"{len(paths) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
