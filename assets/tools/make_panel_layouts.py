#!/usr/bin/env python3
"""Writes the layouts of panels that no scene shows yet, one panel each, from shared_panels.py:
assets/layouts/LogsPanel.json. A scene's generator takes the same piece when it gets the panel.
Run from anywhere: python3 assets/tools/make_panel_layouts.py
"""
import json
import os

from shared_panels import logs_panel

here = os.path.dirname(os.path.abspath(__file__))
for name, piece in [("LogsPanel", logs_panel())]:
    out = os.path.join(here, "..", "layouts", name + ".json")
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Made by assets/tools/make_panel_layouts.py; change the script, not this file.\n")
        json.dump({"scene": name, "canvas": [1920, 1080], "nodes": [piece]}, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))
