"""What the world generators share: reading and writing fixture files, starting from a copy of
the starter world, and finding the free 4 x 4 blocks of server cells around its objects."""

import json
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
STARTER = os.path.join(HERE, "..", "fixtures", "starter")


def load(directory, name):
    with open(os.path.join(directory, name), encoding="utf-8") as f:
        return json.load(f)


def save(directory, name, value):
    with open(os.path.join(directory, name), "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


def copy_starter(starter, out):
    """Creates `out` and copies every JSON file of the starter world into it."""
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(starter)):
        if name.endswith(".json"):
            shutil.copyfile(os.path.join(starter, name), os.path.join(out, name))


def free_blocks(main, cell_min, cell_max, rng):
    """The 4 x 4 blocks of server cells from `cell_min` up to `cell_max` that no object of `main`
    touches (each object counted with a 4 x 4 margin), shuffled by `rng`."""
    taken = set()
    for entry in main.values():
        for dx in range(4):
            for dy in range(4):
                taken.add((entry["x"] + dx, entry["y"] + dy))
    blocks = [(x, y) for x in range(cell_min, cell_max, 4) for y in range(cell_min, cell_max, 4)
              if not any((x + dx, y + dy) in taken for dx in range(4) for dy in range(4))]
    rng.shuffle(blocks)
    return blocks
