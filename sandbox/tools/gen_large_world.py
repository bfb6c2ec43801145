#!/usr/bin/env python3
"""Generates the large world of the local game server from the starter world.

The large world is the starter world grown to the size of a late-game farm: about 1,000 placed
map objects on the farm and a catalogue of 1 to 2 MB ("Shop/get"), for benchmarks of loading,
parsing and building the farm. The output is deterministic (a fixed random seed), so running the
tool again reproduces the committed files byte for byte.

    gen_large_world.py [--starter DIR] [--out DIR] [--objects N] [--catalogue-rows N]
"""

import argparse
import json
import os
import random

from world_common import HERE, STARTER, copy_starter, free_blocks, load, save

SEED = 116

# Objects by kind, in the proportions of a well-built farm, as shares of the object count.
KIND_SHARES = [("field", 0.40), ("tree", 0.15), ("animal", 0.15), ("decoration", 0.20), ("production", 0.07),
               ("autobuilding", 0.03)]
# Server cells a placed object may use; the client turns them into tiles of its 80 x 80 grid.
CELL_MIN, CELL_MAX = -6, 70


def grow_catalogue(shop, rows, rng):
    """Adds generated rows of every kind until the catalogue holds `rows` products."""
    products = list(shop["ShopProducts"])
    by_type = {}
    for product in products:
        by_type.setdefault(product["type"], []).append(product)
    kinds = ["plants", "trees", "animals", "buildings", "decorations", "resources"]
    recipes = list(shop["recipes"])
    materials = list(shop["materials"])
    names = {"plants": [], "trees": [], "animals": [], "buildings": [], "decorations": []}
    n = 0
    while len(products) < rows:
        kind = kinds[n % len(kinds)]
        n += 1
        template = json.loads(json.dumps(rng.choice(by_type[kind])))
        index = n
        level = 1 + rng.randrange(60)
        template["level"] = level
        if kind == "plants":
            template["sname"] = "agro_gen%04d" % index
            template["time_period"] = 60 * rng.randrange(1, 240)
            template["cost"]["count"] = rng.randrange(1, 20)
        elif kind == "trees":
            template["sname"] = "tree_gen%04d" % index
            template["fruit_sname"] = "fruit_gen%04d" % index
            template["time"] = 600 * rng.randrange(1, 48)
        elif kind == "animals":
            # Server animal ids put the colour before the kind.
            template["sname"] = "animal_gen%04d_beast" % index
            template["drop_resource"][0]["name"] = "material_good%04d" % index
            template["fair_drop_resource"][0]["name"] = "material_good%04d" % index
        elif kind == "buildings":
            if template.get("sub_category") == "Production":
                template["sname"] = "building_gen%04d" % index
                template["cost"]["level"] = level
                for step in range(2):
                    recipe = json.loads(json.dumps(rng.choice(shop["recipes"])))
                    recipe["building_sname"] = template["sname"]
                    recipe["sname"] = "recipe_gen%04d_%d" % (index, step)
                    recipe["level"] = level
                    recipe["time"] = 60 * rng.randrange(5, 600)
                    recipes.append(recipe)
            else:
                template["sname"] = "building_genauto%04d" % index
        elif kind == "decorations":
            template["sname"] = "decoration_gen%04d" % index
            template["cost"]["count"] = rng.randrange(10, 5000)
        elif kind == "resources":
            template["sname"] = "resource_gen%04d" % index
            template["resource_count"] = rng.randrange(1, 10)
        if kind in names:
            names[kind].append(template)
        products.append(template)
        if n % 4 == 0:
            materials.append({"sname": "material_gen%04d" % index, "cost_from": 5, "cost_to": 50,
                              "material_sell": {"name": "ruby", "count": rng.randrange(1, 9)}})
    grown = dict(shop)
    grown["ShopProducts"] = products
    grown["recipes"] = recipes
    grown["materials"] = materials
    return grown, names


def sname_of(product):
    return product["sname"]


def place_objects(data, names, count, rng):
    """Fills the farm with `count` placed objects on distinct cells."""
    main = dict(data["map"]["main"])
    # Cells taken by the starter objects stay taken.
    free = free_blocks(main, CELL_MIN, CELL_MAX, rng)
    plants = [sname_of(p) for p in names["plants"]] or ["agro_wheat"]
    kinds = []
    for kind, share in KIND_SHARES:
        kinds += [kind] * int(round(share * count))
    kinds = kinds[:count]
    while len(kinds) < count:
        kinds.append("field")
    if len(kinds) > len(free) * 4:
        raise SystemExit("the farm has room for %d objects only" % (len(free) * 4))
    placed = 0
    cell_index = 0
    while placed < len(kinds):
        x, y = free[cell_index]
        cell_index += 1
        # A 4 x 4 block holds one big object or four 2 x 2 ones.
        kind = kinds[placed]
        if kind in ("production", "autobuilding"):
            spots = [(x, y)]
        else:
            spots = [(x, y), (x + 2, y), (x, y + 2), (x + 2, y + 2)]
        for sx, sy in spots:
            if placed >= len(kinds):
                break
            kind = kinds[placed]
            if kind in ("production", "autobuilding") and len(spots) > 1:
                break
            placed += 1
            key = "i_gen_%d" % placed
            if kind == "field":
                ripe = rng.random() < 0.5
                main[key] = {"sname": "agro_plot", "x": sx, "y": sy, "fertilized": rng.randrange(2),
                             "seed_sname": rng.choice(plants) if ripe else "", "ts": rng.randrange(0, 2000000000),
                             "rdrop": "", "tdrop": "", "plvl": rng.randrange(1, 60)}
            elif kind == "tree":
                tree = rng.choice(names["trees"]) if names["trees"] else {"sname": "tree_apple"}
                main[key] = {"sname": tree["sname"], "x": sx, "y": sy, "sub": rng.randrange(3),
                             "ts": rng.randrange(0, 2000000000), "plvl": rng.randrange(1, 60),
                             "fertilized": rng.randrange(2)}
            elif kind == "animal":
                animal = rng.choice(["animal_white_chicken", "animal_white_cow"])
                main[key] = {"sname": animal, "x": sx, "y": sy, "sub": rng.randrange(10),
                             "ts": rng.randrange(0, 2000000000), "plvl": rng.randrange(1, 60)}
            elif kind == "decoration":
                deco = rng.choice(names["decorations"]) if names["decorations"] else {"sname": "decoration_bench"}
                main[key] = {"sname": deco["sname"], "x": sx, "y": sy, "corner": rng.randrange(2)}
            elif kind == "production":
                buildings = [b for b in names["buildings"] if b.get("sub_category") == "Production"]
                building = rng.choice(buildings) if buildings else {"sname": "building_bakery"}
                main[key] = {"sname": building["sname"], "x": sx, "y": sy, "build_complete": 1,
                             "build_complete_ts": 0, "queue": {}}
            else:
                main[key] = {"sname": "building_speed_grow_lab", "x": sx, "y": sy,
                             "ts": rng.randrange(0, 2000000000), "build_ts": 0}
    grown = dict(data)
    grown["map"] = {"main": main}
    grown["Territories"] = list(range(1, 61))
    return grown


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--starter", default=STARTER)
    parser.add_argument("--out", default=os.path.join(HERE, "..", "fixtures", "large"))
    parser.add_argument("--objects", type=int, default=1000, help="placed map objects to add")
    parser.add_argument("--catalogue-rows", type=int, default=3600, help="products of the catalogue")
    args = parser.parse_args()

    rng = random.Random(SEED)
    copy_starter(args.starter, args.out)
    shop, names = grow_catalogue(load(args.starter, "shop.json"), args.catalogue_rows, rng)
    save(args.out, "shop.json", shop)
    data = place_objects(load(args.starter, "data.json"), names, args.objects, rng)
    save(args.out, "data.json", data)
    items = dict(load(args.starter, "sklad.json")["items"])
    for material in shop["materials"]:
        items[material["sname"]] = rng.randrange(0, 50)
    save(args.out, "sklad.json", {"items": items})
    sizes = {name: os.path.getsize(os.path.join(args.out, name)) for name in ("shop.json", "data.json")}
    print("catalogue %d products, %d bytes; farm %d objects, %d bytes" %
          (len(shop["ShopProducts"]), sizes["shop.json"], len(data["map"]["main"]), sizes["data.json"]))


if __name__ == "__main__":
    main()
