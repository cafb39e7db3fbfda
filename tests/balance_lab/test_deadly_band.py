"""The lab's death table comes from the runs: a band whose camera outruns everyone tops it.

Run as: python3 test_deadly_band.py BINARY REPO_ROOT
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

BINARY, ROOT = sys.argv[1], sys.argv[2]


def deadly_tables(into):
    """The shipped tables with stage 1 split: over rows 11-30 the camera rises ten times as fast."""
    src = os.path.join(ROOT, "content", "tables")
    for f in os.listdir(src):
        if f.endswith(".json"):
            with open(os.path.join(src, f), "rb") as i, open(os.path.join(into, f), "wb") as o:
                o.write(i.read())
    path = os.path.join(into, "DT_QH_Datas.json")
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    bands = data["set_foothold_list"]
    stage1 = next(b for b in bands if b["tile_count_min"] == 3)
    at = bands.index(stage1)
    deadly = dict(stage1, tile_count_min=11, tile_count_max=30, camera_speed=10 * stage1["camera_speed"])
    rest = dict(stage1, tile_count_min=31)
    stage1["tile_count_max"] = 10
    bands[at + 1:at + 1] = [deadly, rest]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f)


class DeadlyBand(unittest.TestCase):
    def test_thorn_band_tops_the_death_table(self):
        with tempfile.TemporaryDirectory() as tmp:
            tables = os.path.join(tmp, "tables")
            os.makedirs(tables)
            deadly_tables(tables)
            out = os.path.join(tmp, "lab.json")
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "balance_lab"), "--runs", "12",
                            "--skill", "1", "--cap", "120", "--tables", tables, "--binary", BINARY,
                            "--no-replays", "--quiet", "--out", os.path.join(tmp, "lab.html"), "--json", out],
                           check=True, stdout=subprocess.DEVNULL)
            with open(out, encoding="utf-8") as f:
                lab = json.load(f)
        bands = lab["sets"][0]["death_bands"]
        top = next(iter(bands))
        self.assertEqual(top, "11-30", bands)
        self.assertGreater(sum(bands[top].values()), 0.8 * 12, bands)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
