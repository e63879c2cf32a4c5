"""The committed pictures are what the generators make, keep to what the renderer draws, and the
sound effects share one loudness."""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ASSETS = os.path.join(ROOT, "assets")
sys.path.insert(0, os.path.join(ASSETS, "tools"))
sys.dont_write_bytecode = True
import sound_level  # noqa: E402

GENERATORS = ("make_cards.py", "make_icons.py", "make_table_art.py")
PICTURE_FOLDERS = ("cards", "icons", "marks", "pictures", "avatars")
FORBIDDEN = ("<filter", "<mask", "<clipPath", "<pattern", "<style", "<foreignObject", "<image", "xlink:href",
             "@import", "http://www.w3.org/1999/xlink")


def svgs(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder)
                  for sub in PICTURE_FOLDERS for d, _, files in os.walk(os.path.join(folder, sub))
                  for f in files if f.endswith(".svg"))


class AssetsTest(unittest.TestCase):
    def test_the_generators_remake_every_committed_picture_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as scratch:
            copy = os.path.join(scratch, "assets")
            shutil.copytree(os.path.join(ASSETS, "tools"), os.path.join(copy, "tools"))
            for generator in GENERATORS:
                subprocess.run([sys.executable, os.path.join(copy, "tools", generator)], check=True,
                               stdout=subprocess.DEVNULL)
            made, committed = svgs(copy), svgs(ASSETS)
            self.assertEqual(made, committed, "a picture no generator makes, or one not committed")
            changed = [name for name in made
                       if not filecmp.cmp(os.path.join(copy, name), os.path.join(ASSETS, name), shallow=False)]
            self.assertEqual(changed, [], "committed pictures that differ from what the generators make")

    def test_every_picture_keeps_to_what_the_renderer_draws(self):
        for name in svgs(ASSETS):
            with open(os.path.join(ASSETS, name), encoding="utf-8") as f:
                text = f.read()
            used = [word for word in FORBIDDEN if word in text]
            self.assertEqual(used, [], name)

    def test_every_sound_effect_is_at_the_common_loudness_under_the_peak_ceiling(self):
        folder = os.path.join(ASSETS, "sounds")
        names = sorted(n for n in os.listdir(folder) if n.endswith(".wav"))
        self.assertEqual(len(names), 7)
        for name in names:
            peak, _, lufs, _ = sound_level.measure(os.path.join(folder, name))
            self.assertAlmostEqual(lufs, sound_level.TARGET_LUFS, delta=0.3, msg=name)
            self.assertLessEqual(peak, sound_level.PEAK_CEILING + 0.05, name)


if __name__ == "__main__":
    unittest.main()
