#!/usr/bin/env python3
"""Writes the draw scene's world parts into content/cards: the deck on the board (a stack of cards
with the card back on top and the thrown card with its trail), the card arriving in front of the
camera, their clips, the card back picture, the deck's mesh and materials (run from anywhere; commit
what it writes).

The deck stands at the board layout's deck position; its pick clip throws the top card up, twirling,
with a trail behind it. The card in front of the camera follows the main camera and grows from below
the view's centre to its place 2.5 units ahead of the camera. Standard library only; deterministic."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from png import Canvas, hex_rgba, shade  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CARDS = os.path.join(ROOT, "content", "cards")
TEMPLATE = os.path.join(CARDS, "CardsSystem.template.json")
CATALOGUE = os.path.join(CARDS, "catalogue.json")

BACK_W, BACK_H, BACK_PPU = 128, 180, 200.0  # 0.64 x 0.9 world units
DECK_W, DECK_D, DECK_H = 0.66, 0.92, 0.14
BACK_COLOUR, EDGE_COLOUR, TRIM_COLOUR = "#7B241C", "#F4ECE1", "#F1C40F"


def card_back():
    c = Canvas(BACK_W, BACK_H, (0, 0, 0, 0))
    back = hex_rgba(BACK_COLOUR)
    trim = hex_rgba(TRIM_COLOUR)
    c.rect(0, 0, BACK_W, BACK_H, hex_rgba(EDGE_COLOUR))
    c.rect(6, 6, BACK_W - 6, BACK_H - 6, back)
    c.frame(12, 12, BACK_W - 12, BACK_H - 12, 3, trim)
    # A diamond lattice over the back.
    for y in range(18, BACK_H - 18):
        for x in range(18, BACK_W - 18):
            if (x + y) % 16 == 0 or (x - y) % 16 == 0:
                c.put(x, y, shade(back, 1.45))
    m, n = BACK_W // 2, BACK_H // 2
    c.polygon([(m, n - 34), (m + 26, n), (m, n + 34), (m - 26, n)], shade(trim, 0.8))
    c.polygon([(m, n - 24), (m + 17, n), (m, n + 24), (m - 17, n)], trim)
    return c


def box(cx, cy, cz, sx, sy, sz):
    """A box centred on (cx, cy, cz), one quad per face with its normal."""
    x0, x1, y0, y1, z0, z1 = cx - sx / 2, cx + sx / 2, cy - sy / 2, cy + sy / 2, cz - sz / 2, cz + sz / 2
    faces = [
        ([[x0, y1, z0], [x0, y1, z1], [x1, y1, z1], [x1, y1, z0]], [0, 1, 0]),
        ([[x0, y0, z0], [x1, y0, z0], [x1, y0, z1], [x0, y0, z1]], [0, -1, 0]),
        ([[x0, y0, z1], [x1, y0, z1], [x1, y1, z1], [x0, y1, z1]], [0, 0, 1]),
        ([[x1, y0, z0], [x0, y0, z0], [x0, y1, z0], [x1, y1, z0]], [0, 0, -1]),
        ([[x1, y0, z1], [x1, y0, z0], [x1, y1, z0], [x1, y1, z1]], [1, 0, 0]),
        ([[x0, y0, z0], [x0, y0, z1], [x0, y1, z1], [x0, y1, z0]], [-1, 0, 0]),
    ]
    mesh = {"vertices": [], "normals": [], "uv": [], "triangles": []}
    for quad, normal in faces:
        base = len(mesh["vertices"])
        for i, p in enumerate(quad):
            mesh["vertices"].append([round(v, 4) for v in p])
            mesh["normals"].append(normal)
            mesh["uv"].append([[0, 0], [1, 0], [1, 1], [0, 1]][i])
        mesh["triangles"] += [base, base + 2, base + 1, base, base + 3, base + 2]
    return mesh


def deck_mesh():
    """Two sub-meshes: the cards' pale edges (a stack of slightly shifted boxes) and the backs' colour
    as a thin band at the bottom."""
    layers = 5
    edges = {"vertices": [], "normals": [], "uv": [], "triangles": []}
    for i in range(layers):
        shift = 0.012 * ((i * 7) % 3 - 1)
        part = box(shift, DECK_H * (i + 0.5) / layers, -shift, DECK_W, DECK_H / layers * 0.92, DECK_D)
        base = len(edges["vertices"])
        for k in ("vertices", "normals", "uv"):
            edges[k] += part[k]
        edges["triangles"] += [base + t for t in part["triangles"]]
    bottom = box(0, 0.006, 0, DECK_W + 0.02, 0.012, DECK_D + 0.02)
    out = {"vertices": [], "normals": [], "uv": [], "submeshes": []}
    for m in (edges, bottom):
        base = len(out["vertices"])
        for k in ("vertices", "normals", "uv"):
            out[k] += m[k]
        out["submeshes"].append([base + t for t in m["triangles"]])
    return out


def key(time, value):
    return {"time": time, "value": value, "inTangent": 0, "outTangent": 0}


def curve(path, prop, keys):
    return {"path": path, "property": prop, "curve": {"keys": [key(t, v) for t, v in keys]}}


def clips():
    deck_pick = {
        "name": "Clip_Cards_DeckPick", "length": 0.8,
        "events": [{"time": 0, "functionName": "AnimEvent_ActivateBillboard"},
                   {"time": 0.05, "functionName": "AnimEvent_ActivateTrailRenderer"},
                   {"time": 0.75, "functionName": "AnimEvent_DisableTrailRenderer"},
                   {"time": 0.8, "functionName": "AnimEvent_DisableBillboard"},
                   {"time": 0.8, "functionName": "AnimEvent_AnimationDone"}],
        "curves": [curve("Thrown", "localPosition.y", [(0, DECK_H + 0.01), (0.35, 1.6), (0.8, 3.4)]),
                   curve("Thrown", "localPosition.z", [(0, 0), (0.8, 0.6)]),
                   curve("Thrown", "localEulerAngles.y", [(0, 0), (0.8, 540)]),
                   curve("Thrown", "localScale.x", [(0, 1), (0.8, 0.7)]),
                   curve("Thrown", "localScale.z", [(0, 1), (0.8, 0.7)])],
    }
    front = {
        "name": "Clip_Cards_FrontOfCam", "length": 0.5,
        "events": [{"time": 0, "functionName": "AnimEvent_EnableTrailEmmit"},
                   {"time": 0.45, "functionName": "AnimEvent_DisableTrailEmmit"},
                   {"time": 0.5, "functionName": "AnimEvent_AnimationDone"}],
        "curves": [curve("Card", "localPosition.y", [(0, -1.1), (0.5, 0)]),
                   curve("Card", "localEulerAngles.z", [(0, -25), (0.5, 0)]),
                   curve("Card", "localScale.x", [(0, 0.2), (0.5, 1)]),
                   curve("Card", "localScale.y", [(0, 0.2), (0.5, 1)])],
    }
    leave = {
        "name": "Clip_Cards_Leave", "length": 0.4,
        "events": [{"time": 0, "functionName": "AnimEvent_ClearTrail"}],
        "curves": [curve("Card", "localScale.x", [(0, 1), (0.4, 0)]),
                   curve("Card", "localScale.y", [(0, 1), (0.4, 0)])],
    }
    return {"cards/Clip_Cards_DeckPick": deck_pick, "cards/Clip_Cards_FrontOfCam": front, "cards/Clip_Cards_Leave": leave}


def trail(name, width, colour):
    return {"name": name, "components": [{
        "type": "TrailRenderer", "time": 0.35, "minVertexDistance": 0.05, "startWidth": width, "endWidth": 0.0,
        "startColor": colour, "endColor": colour[:7] + "00", "emitting": False}]}


def deck_node():
    return {
        "name": "Deck", "active": False,
        "components": [
            {"type": "Animation", "playAutomatically": False, "clip": "cards/Clip_Cards_DeckPick",
             "clips": ["cards/Clip_Cards_DeckPick"]},
            {"type": "CardsWorldDeck", "animationComp": "CardsSystem/Deck", "billboardCard": "CardsSystem/Deck/Thrown",
             "trailRenderer": "CardsSystem/Deck/Thrown/Trail", "deckMesh": "CardsSystem/Deck/Mesh"},
        ],
        "children": [
            {"name": "Mesh", "components": [{"type": "MeshFilter", "sharedMesh": "cards/mesh/deck"},
                                            {"type": "MeshRenderer", "m_Materials": ["cards/mat/deck_edges", "cards/mat/deck_back"]}],
             "children": [{"name": "Top", "transform": {"position": [0, DECK_H + 0.003, 0], "rotation": {"euler": [90, 0, 0]},
                                                         "scale": [1.0, 1.0, 1.0]},
                           "components": [{"type": "SpriteRenderer", "sprite": "cards/card_back"}]}]},
            {"name": "Thrown", "active": False, "transform": {"position": [0, DECK_H + 0.01, 0]},
             "children": [{"name": "Face", "transform": {"rotation": {"euler": [90, 0, 0]}},
                           "components": [{"type": "SpriteRenderer", "sprite": "cards/card_back", "sortingOrder": 2}]},
                          trail("Trail", 0.3, "#F7DC6FCC")]},
        ],
    }


def front_of_cam_node():
    return {
        "name": "FrontOfCam",
        "components": [
            {"type": "Animation", "playAutomatically": False, "clips": ["cards/Clip_Cards_FrontOfCam", "cards/Clip_Cards_Leave"]},
            {"type": "CardsWorldFrontOfCam", "animationComp": "CardsSystem/FrontOfCam", "trailRenderer": "CardsSystem/FrontOfCam/Card/Trail",
             "spriteIcon": "CardsSystem/FrontOfCam/Card/Back", "distance": 2.5},
        ],
        "children": [
            {"name": "Card", "transform": {"scale": [0.2, 0.2, 1]},
             "children": [{"name": "Back", "components": [{"type": "SpriteRenderer", "sprite": "cards/card_back", "sortingOrder": 5}]},
                          trail("Trail", 0.12, "#F7DC6FAA")]},
        ],
    }


def write_catalogue(entries):
    """Puts this script's entries into the catalogue, which keeps one entry a line (the data assets
    indented as they are)."""
    with open(CATALOGUE, encoding="utf-8") as f:
        catalogue = json.load(f)
    for section, items in entries.items():
        catalogue.setdefault(section, {}).update(items)
    order = [k for k in ("sprites", "clips", "meshes", "materials", "data") if k in catalogue]
    order += [k for k in catalogue if k not in order]
    lines = ["{"]
    for i, section in enumerate(order):
        lines.append(' "%s": {' % section)
        items = list(catalogue[section].items())
        for j, (k, v) in enumerate(items):
            comma = "," if j + 1 < len(items) else ""
            if section == "data":
                body = json.dumps(v, indent=1).replace("\n", "\n  ")
                lines.append("  %s: %s%s" % (json.dumps(k), body, comma))
            else:
                lines.append("  %s: %s%s" % (json.dumps(k), json.dumps(v), comma))
        lines.append(" }" + ("," if i + 1 < len(order) else ""))
    lines.append("}")
    with open(CATALOGUE, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def face_on_screen(template):
    """The card face on screen: its glow drawn behind it, and its texts light on the face's colour and
    sized to fit their boxes."""
    canvas = next(c for c in template["root"]["children"] if c["name"] == "Canvas")
    card_ui = next(c for c in canvas["children"] if c["name"] == "CardUI")
    kids = card_ui["children"]
    glow = next(c for c in kids if c["name"] == "Particles")
    kids.remove(glow)
    kids.insert(next(i for i, c in enumerate(kids) if c["name"] == "Pivot"), glow)
    glow["components"][1]["m_Color"] = [1, 0.93, 0.6, 0.35]
    pivot = next(c for c in kids if c["name"] == "Pivot")
    styles = {"Format": ("#FFFFFF", 44), "Context": ("#FFFFFF", 24), "Flavour": ("#E8E0D0", 20)}
    for child in pivot["children"]:
        if child["name"] in styles:
            text = next(c for c in child["components"] if c["type"] == "Text")
            text["m_Color"], text["m_FontSize"] = styles[child["name"]]


def main():
    os.makedirs(os.path.join(CARDS, "png"), exist_ok=True)
    with open(os.path.join(CARDS, "png", "card_back.png"), "wb") as out:
        out.write(card_back().png())

    entries = {
        "sprites": {"cards/card_back": {"width": BACK_W, "height": BACK_H, "pixelsPerUnit": BACK_PPU, "file": "png/card_back.png"}},
        "clips": clips(),
        "meshes": {"cards/mesh/deck": deck_mesh()},
        "materials": {
            "cards/mat/deck_edges": {"shader": "Standard", "renderQueue": 2000, "colors": {"_Color": EDGE_COLOUR}},
            "cards/mat/deck_back": {"shader": "Standard", "renderQueue": 2000, "colors": {"_Color": BACK_COLOUR}},
        },
    }
    write_catalogue(entries)

    with open(TEMPLATE, encoding="utf-8") as f:
        template = json.load(f)
    children = template["root"]["children"]
    for i, child in enumerate(children):
        if child["name"] == "Deck":
            children[i] = deck_node()
        elif child["name"] == "FrontOfCam":
            children[i] = front_of_cam_node()
    face_on_screen(template)
    with open(TEMPLATE, "w", encoding="utf-8") as f:
        json.dump(template, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
