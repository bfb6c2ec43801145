#!/usr/bin/env python3
"""Generates the full world of the local game server from the starter world.

The full world is a farm with every land patch open and the whole 80 x 80 grid in use: the
starter world's objects plus about 1,000 placed objects of every kind the starter catalogue
holds, 500 of them fields. It uses only the starter world's name ids, so every object has its
art. It is the farm of the frame benchmarks. The output is deterministic (a fixed random seed).

    gen_full_world.py [--starter DIR] [--out DIR] [--objects N] [--fields N]
"""

import argparse
import os
import random

from world_common import HERE, STARTER, copy_starter, free_blocks, load, save

SEED = 80
# Server cells of the 80 x 80 grid: client tiles -40..39 are server x 32 - y - h, server y x + 32.
CELL_MIN, CELL_MAX = -8, 72
# Land patches of the farm (territories 1 to 64).
LAND_COUNT = 64


def kinds_of(shop):
    by_type = {}
    for product in shop["ShopProducts"]:
        by_type.setdefault(product["type"], []).append(product["sname"])
    productions = [p["sname"] for p in shop["ShopProducts"]
                   if p["type"] == "buildings" and p.get("sub_category") == "Production"]
    autos = [p["sname"] for p in shop["ShopProducts"]
             if p["type"] == "buildings" and p.get("sub_category") in ("AutoBuilding", "AutoBuildingRandom")]
    return by_type, productions, autos


def place(data, shop, objects, fields, rng):
    main = dict(data["map"]["main"])
    blocks = free_blocks(main, CELL_MIN, CELL_MAX, rng)
    by_type, productions, autos = kinds_of(shop)
    plants = by_type.get("plants", ["agro_wheat"])
    others = objects - fields
    big = [("production", productions), ("autobuilding", autos), ("animalhouse", by_type.get("rarebuildings", []))]
    big_count = max(1, others // 20)
    small_kinds = [("tree", by_type.get("trees", [])), ("animal", by_type.get("animals", [])),
                   ("rareanimal", by_type.get("rareanimals", [])), ("decoration", by_type.get("decorations", []))]
    plan = ["field"] * fields
    for i in range(big_count):
        plan.append(big[i % len(big)][0])
    for i in range(others - big_count):
        plan.append(small_kinds[i % len(small_kinds)][0])
    names = dict(big + small_kinds)
    bigs = [k for k in plan if k in ("production", "autobuilding", "animalhouse")]
    smalls = [k for k in plan if k not in bigs]
    spots = []
    block = 0
    for _ in bigs:
        spots.append((blocks[block], True))
        block += 1
    while len(spots) < len(plan):
        x, y = blocks[block]
        block += 1
        spots += [((x + dx, y + dy), False) for dx in (0, 2) for dy in (0, 2)]
    counter = 0
    for kind, ((x, y), _) in zip(bigs + smalls, spots):
        counter += 1
        key = "full_%d" % counter
        now_offset = rng.randrange(-3600, 7200)
        if kind == "field":
            seeded = rng.random() < 0.8
            main[key] = {"sname": "agro_plot", "x": x, "y": y, "fertilized": rng.randrange(2),
                         "seed_sname": rng.choice(plants) if seeded else "", "ts": now_offset if seeded else 0,
                         "rdrop": "", "tdrop": "", "plvl": 1}
            continue
        sname = rng.choice(names[kind]) if names[kind] else None
        if sname is None:
            continue
        entry = {"sname": sname, "x": x, "y": y}
        if kind == "tree":
            entry.update(sub=rng.randrange(3), ts=now_offset, plvl=1, fertilized=rng.randrange(2))
        elif kind in ("animal", "rareanimal"):
            entry.update(sub=rng.randrange(10), ts=now_offset, plvl=1)
        elif kind == "decoration":
            entry["corner"] = rng.randrange(2)
        elif kind == "production":
            entry.update(build_complete=1, build_complete_ts=0, queue={})
        elif kind == "autobuilding":
            entry.update(ts=now_offset, build_ts=0)
        elif kind == "animalhouse":
            entry["conf"] = {"level": 1}
        main[key] = entry
    grown = dict(data)
    grown["map"] = {"main": main}
    grown["Territories"] = list(range(1, LAND_COUNT + 1))
    return grown


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--starter", default=STARTER)
    parser.add_argument("--out", default=os.path.join(HERE, "..", "fixtures", "full"))
    parser.add_argument("--objects", type=int, default=1000, help="placed map objects to add")
    parser.add_argument("--fields", type=int, default=500, help="fields among them")
    args = parser.parse_args()

    rng = random.Random(SEED)
    copy_starter(args.starter, args.out)
    shop = load(args.starter, "shop.json")
    data = place(load(args.starter, "data.json"), shop, args.objects, args.fields, rng)
    # Every hurdle cleared and every chest opened: the whole land is in use.
    conf = data.get("chests_and_hurdles", {})
    profile = dict(data["profile"])
    profile["removed_hurdles"] = {key: 1 for key in conf.get("conf_hurdlespositions", {})}
    profile["opened_chest"] = {key: 1 for key in conf.get("conf_positions", {})}
    profile["level"] = 40
    data["profile"] = profile
    save(args.out, "data.json", data)
    print("farm %d objects, %d fields, %d bytes" %
          (len(data["map"]["main"]), sum(1 for e in data["map"]["main"].values() if e["sname"] == "agro_plot"),
           os.path.getsize(os.path.join(args.out, "data.json"))))


if __name__ == "__main__":
    main()
