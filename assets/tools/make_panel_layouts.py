#!/usr/bin/env python3
"""Writes the layouts of panels that no scene shows yet, one panel each, from shared_panels.py:
assets/layouts/LogsPanel.json. A scene's generator takes the same piece when it gets the panel.
Run from anywhere: python3 assets/tools/make_panel_layouts.py
"""
from layoutkit import write
from shared_panels import logs_panel

for name, piece in [("LogsPanel", logs_panel())]:
    write(name, {"scene": name, "canvas": [1920, 1080], "nodes": [piece]}, "make_panel_layouts.py")
