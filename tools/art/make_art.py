#!/usr/bin/env python3
"""Generates the stand-in art kit into content/: pictures (PNG), meshes, materials, templates and the
board and capo data assets, for every board, skin and capo that the stand-in server's configuration
names (tests/fixtures/configs.json).

Standard library only. The output is deterministic; run it again after changing this file and commit
what it writes:  python3 tools/art/make_art.py
"""

import json
import re
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import Canvas, hex_rgba, shade  # noqa: E402
from make_arena import animator as figure_animator  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
CONFIGS = os.path.join(ROOT, "tests", "fixtures", "configs.json")
TUTORIAL = os.path.join(ROOT, "content", "tutorial", "catalogue.json")

# --- Palette: one colour per building kind and per rarity ---
KIND_COLOURS = {
    "Empty": "#8A8F98", "Business": "#2F80ED", "Housing": "#27AE60", "HQ": "#8E44AD", "MobHit": "#F1C40F",
    "Patrol": "#34495E", "Pub": "#E67E22", "Raid": "#B03A2E", "Club": "#E84393", "Casino": "#16A085",
    "Bank": "#D4AC0D",
}
KIND_LABELS = {
    "Empty": "-", "Business": "$", "Housing": "H", "HQ": "HQ", "MobHit": "MOB", "Patrol": "POL", "Pub": "PUB",
    "Raid": "RAID", "Club": "CLUB", "Casino": "CAS", "Bank": "BANK",
}
TILE_TYPES = ["Empty", "Business", "Housing", "HQ", "MobHit", "Patrol", "Pub", "Raid", "Club", "Casino", "Bank"]
RARITY_COLOURS = {1: "#9AA5B1", 2: "#3498DB", 3: "#F39C12"}
ROLE_COLOURS = {
    "strategist": "#5D6D7E", "fighter": "#A93226", "assassin": "#1C2833", "spy": "#117864",
    "troublemaker": "#CA6F1E", "healer": "#F4F6F7",
}
SKINS = {  # element colour, fog colour, fog start/end, ambient camera/board, light direction/colour/intensity, ground
    "skin_city_01": ("#F2E6D0", "#BFD7EA", 18, 45, "#5A6470", "#6C7680", [-0.4, -1.0, 0.3], "#FFF4E0", 1.1, "#6E8B5E"),
    "skin_city_02": ("#F5CBA7", "#E59866", 14, 40, "#6E4A3A", "#7A5A48", [0.5, -0.8, 0.4], "#FFD2A0", 0.9, "#8A7F5A"),
    "skin_city_03": ("#AEB6BF", "#1B2631", 10, 32, "#2C3E50", "#34495E", [0.2, -1.0, -0.5], "#C8D6FF", 0.7, "#3D4F5C"),
    "skin_city_04": ("#F0B27A", "#D0A060", 16, 42, "#6B5335", "#7D6544", [-0.6, -0.9, -0.2], "#FFE5B4", 1.0, "#9C6B30"),
}
TILE_SHAPES = ["standart", "bankStandart", "bankRightCorner", "bankLeftCorner", "bankCurves", "cornerExt",
               "cornerInt", "curveExt", "curveInt"]
BUSINESS_LOOKS = 8
BUSINESS_BANDS = 6
HOUSING_LEVELS = 10
BANK_LEVELS = 10
LOAD_FRAMES = 3


def rounded(v):
    return [round(x, 4) for x in v]


# --- Meshes: boxes and prisms as vertex streams ---

def box(cx, cy, cz, sx, sy, sz, uv_cell=None):
    """A box centred on (cx, cy, cz) with sizes (sx, sy, sz); 24 vertices, flat normals."""
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    faces = [  # normal, four corners
        ((0, 1, 0), [(-hx, hy, -hz), (-hx, hy, hz), (hx, hy, hz), (hx, hy, -hz)]),
        ((0, -1, 0), [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (-hx, -hy, hz)]),
        ((0, 0, 1), [(-hx, -hy, hz), (hx, -hy, hz), (hx, hy, hz), (-hx, hy, hz)]),
        ((0, 0, -1), [(hx, -hy, -hz), (-hx, -hy, -hz), (-hx, hy, -hz), (hx, hy, -hz)]),
        ((1, 0, 0), [(hx, -hy, hz), (hx, -hy, -hz), (hx, hy, -hz), (hx, hy, hz)]),
        ((-1, 0, 0), [(-hx, -hy, -hz), (-hx, -hy, hz), (-hx, hy, hz), (-hx, hy, -hz)]),
    ]
    cell = uv_cell if uv_cell is not None else 1.0
    mesh = {"vertices": [], "normals": [], "uv": [], "triangles": []}
    for normal, corners in faces:
        base = len(mesh["vertices"])
        for i, (x, y, z) in enumerate(corners):
            mesh["vertices"].append(rounded([cx + x, cy + y, cz + z]))
            mesh["normals"].append(list(normal))
            mesh["uv"].append([[0, 0], [cell, 0], [cell, cell], [0, cell]][i])
        mesh["triangles"] += [base, base + 2, base + 1, base, base + 3, base + 2]
    return mesh


def prism(cx, cy, cz, sx, sy, sz):
    """A gable roof: a triangular prism along x, its base at cy."""
    hx, hz = sx / 2, sz / 2
    a, b, c = (-hz, 0), (hz, 0), (0, sy)
    verts, tris, norms = [], [], []

    def quad(p, n):
        base = len(verts)
        for q in p:
            verts.append(rounded([cx + q[0], cy + q[1], cz + q[2]]))
            norms.append(rounded(n))
        tris.extend([base, base + 2, base + 1, base, base + 3, base + 2])

    def tri(p, n):
        base = len(verts)
        for q in p:
            verts.append(rounded([cx + q[0], cy + q[1], cz + q[2]]))
            norms.append(rounded(n))
        tris.extend([base, base + 2, base + 1])

    slope = math.hypot(hz, sy)
    quad([(-hx, a[1], a[0]), (hx, a[1], a[0]), (hx, c[1], c[0]), (-hx, c[1], c[0])], (0, hz / slope, -sy / slope))
    quad([(hx, b[1], b[0]), (-hx, b[1], b[0]), (-hx, c[1], c[0]), (hx, c[1], c[0])], (0, hz / slope, sy / slope))
    tri([(hx, a[1], a[0]), (hx, b[1], b[0]), (hx, c[1], c[0])], (1, 0, 0))
    tri([(-hx, b[1], b[0]), (-hx, a[1], a[0]), (-hx, c[1], c[0])], (-1, 0, 0))
    return {"vertices": verts, "normals": norms, "uv": [[0, 0]] * len(verts), "triangles": tris}


def merge(*meshes):
    out = {"vertices": [], "normals": [], "uv": [], "triangles": []}
    for m in meshes:
        base = len(out["vertices"])
        out["vertices"] += m["vertices"]
        out["normals"] += m["normals"]
        out["uv"] += m["uv"]
        out["triangles"] += [base + i for i in m["triangles"]]
    return out


def submeshes(*parts):
    """One mesh whose sub-meshes are the parts (one material each)."""
    out = {"vertices": [], "normals": [], "uv": [], "submeshes": []}
    for m in parts:
        base = len(out["vertices"])
        out["vertices"] += m["vertices"]
        out["normals"] += m["normals"]
        out["uv"] += m["uv"]
        out["submeshes"].append([base + i for i in m["triangles"]])
    return out


def flat_quad(size, y, uv_cell, top=False):
    """A quad facing up; its UVs cover one cell at the bottom-left (or top-left) of the texture. A
    top-left cell (a label of the decal atlas) reads the right way up with its top towards +z."""
    h = size / 2
    if top:
        v0 = 1.0 - uv_cell
        uv = [[0, v0 + uv_cell], [0, v0], [uv_cell, v0], [uv_cell, v0 + uv_cell]]
    else:
        uv = [[0, 0.0], [0, uv_cell], [uv_cell, uv_cell], [uv_cell, 0.0]]
    return {"vertices": [[-h, y, -h], [-h, y, h], [h, y, h], [h, y, -h]], "normals": [[0, 1, 0]] * 4,
            "uv": uv, "triangles": [0, 1, 2, 0, 2, 3]}


def tile_meshes():
    """The nine tile shapes: slabs of the tile atlas's first cell (the tile shifts it to its own)."""
    sizes = {"standart": (1.0, 1.0), "bankStandart": (1.0, 1.3), "bankRightCorner": (1.3, 1.3),
             "bankLeftCorner": (1.3, 1.3), "bankCurves": (1.2, 1.2), "cornerExt": (1.25, 1.25),
             "cornerInt": (0.9, 0.9), "curveExt": (1.15, 1.0), "curveInt": (0.95, 1.0)}
    return {"art/mesh/tile_" + s: box(0, -0.05, 0, w * 0.94, 0.1, d * 0.94, uv_cell=0.25) for s, (w, d) in sizes.items()}


def house(level):
    height = 0.35 + 0.14 * level
    width = 0.55 + 0.02 * min(level, 5)
    body = box(0, height / 2, 0, width, height, width)
    roof = prism(0, height, 0, width * 1.05, 0.25, width * 1.1)
    return submeshes(body, roof)


def business(look, band):
    height = 0.4 + 0.22 * band
    footprint = [(0.7, 0.5), (0.55, 0.55), (0.8, 0.45), (0.6, 0.6), (0.5, 0.7), (0.75, 0.55), (0.65, 0.5), (0.6, 0.65)][look]
    body = box(0, height / 2, 0, footprint[0], height, footprint[1])
    sign = box(0, height * 0.7, footprint[1] / 2 + 0.02, footprint[0] * 0.8, 0.12, 0.04)
    top = box(0, height + 0.04, 0, footprint[0] * 0.5, 0.08 + 0.04 * band, footprint[1] * 0.5)
    return submeshes(body, merge(sign, top))


def bank(level):
    height = 0.5 + 0.08 * level
    base = box(0, 0.08, 0, 1.2, 0.16, 0.9)
    columns = merge(*[box(-0.45 + 0.3 * i, 0.16 + height / 2, 0.35, 0.1, height, 0.1) for i in range(4)])
    hall = box(0, 0.16 + height / 2, -0.05, 1.0, height, 0.6)
    roof = prism(0, 0.16 + height, 0, 1.25, 0.3, 0.95)
    return submeshes(merge(base, hall), merge(columns, roof))


def special(kind):
    if kind == "HQ":
        return submeshes(merge(box(0, 0.6, 0, 0.8, 1.2, 0.8), box(0, 1.35, 0, 0.5, 0.3, 0.5)), box(0, 1.6, 0, 0.08, 0.3, 0.08))
    if kind == "Pub":
        return submeshes(box(0, 0.35, 0, 0.8, 0.7, 0.6), prism(0, 0.7, 0, 0.85, 0.3, 0.65))
    if kind == "Raid":
        return submeshes(merge(box(-0.25, 0.3, 0, 0.3, 0.6, 0.3), box(0.25, 0.3, 0, 0.3, 0.6, 0.3)), box(0, 0.75, 0, 0.9, 0.2, 0.35))
    if kind == "Club":
        return submeshes(box(0, 0.4, 0, 0.85, 0.8, 0.7), box(0, 0.85, 0.2, 0.6, 0.12, 0.3))
    if kind == "Casino":
        return submeshes(box(0, 0.45, 0, 1.0, 0.9, 0.7), merge(box(0, 1.0, 0, 0.6, 0.2, 0.5), box(0, 1.2, 0, 0.3, 0.2, 0.3)))
    if kind == "Patrol":
        return submeshes(box(0, 0.3, 0, 0.7, 0.6, 0.6), box(0, 0.7, 0, 0.2, 0.2, 0.2))
    if kind == "MobHit":
        return submeshes(box(0, 0.25, 0, 0.6, 0.5, 0.6), prism(0, 0.5, 0, 0.65, 0.35, 0.65))
    # the support building of empty tiles
    return submeshes(box(0, 0.2, 0, 0.5, 0.4, 0.5), box(0, 0.45, 0, 0.1, 0.1, 0.1))


# --- Pictures ---

def icon(label, colour, size=96, shape="round"):
    c = Canvas(size, size)
    fill = hex_rgba(colour)
    if shape == "round":
        c.circle(size / 2, size / 2, size * 0.46, shade(fill, 0.6))
        c.circle(size / 2, size / 2, size * 0.41, fill)
    elif shape == "diamond":
        m = size / 2
        c.polygon([(m, 3), (size - 3, m), (m, size - 3), (3, m)], shade(fill, 0.6))
        c.polygon([(m, 9), (size - 9, m), (m, size - 9), (9, m)], fill)
    else:
        c.rect(4, 4, size - 4, size - 4, shade(fill, 0.6))
        c.rect(8, 8, size - 8, size - 8, fill)
    scale = max(1, int(size / (6 * max(2, len(label)) + 4)))
    c.text(size / 2, size / 2, label, scale, (255, 255, 255, 255))
    return c


def portrait(capo, width, height):
    """A capo's portrait: rarity frame, a figure in the role colour, the capo's number."""
    c = Canvas(width, height, hex_rgba("#1B1F24"))
    rarity = hex_rgba(RARITY_COLOURS[capo["rarity"]])
    role = hex_rgba(ROLE_COLOURS.get(capo.get("roleTag", ""), "#7F8C8D"))
    c.rect(0, 0, width, height, shade(rarity, 0.35))
    c.frame(0, 0, width, height, max(2, width // 24), rarity)
    cx = width / 2
    head = width * 0.17
    top = height * 0.18 if height > width else height * 0.2
    c.circle(cx, top + head, head, hex_rgba("#E0AC69"))
    c.rect(int(cx - head * 1.1), int(top + head * 0.2), int(cx + head * 1.1), int(top + head * 0.7), shade(role, 0.5))  # hat
    body_top = top + head * 2.1
    c.polygon([(cx - head * 1.8, height * 0.98), (cx - head * 1.2, body_top), (cx + head * 1.2, body_top),
               (cx + head * 1.8, height * 0.98)], role)
    number = capo["id"].split("_")[-1]
    c.text(cx, height - max(10, height * 0.12), number, max(1, width // 40), (255, 255, 255, 255))
    return c


def atlas(cell_labels, size=256, from_top=False):
    """A 4 x 4 atlas of labelled cells: cell i at column i mod 4, row i div 4 counted from the bottom
    (tiles add their row to v) or from the top (decals take their row from v)."""
    c = Canvas(size, size, (0, 0, 0, 0))
    cell = size // 4
    for i, (label, colour) in enumerate(cell_labels):
        col, row = i % 4, i // 4
        x0 = col * cell
        y0 = row * cell if from_top else size - (row + 1) * cell  # v grows upwards
        fill = hex_rgba(colour)
        c.rect(x0 + 2, y0 + 2, x0 + cell - 2, y0 + cell - 2, fill)
        c.frame(x0 + 2, y0 + 2, x0 + cell - 2, y0 + cell - 2, 3, shade(fill, 0.7))
        if label:
            c.text(x0 + cell / 2, y0 + cell / 2, label, 2 if len(label) > 3 else 3, (255, 255, 255, 255))
    return c


# --- Writers ---

class Kit:
    def __init__(self):
        self.files = {}
        self.pictures = {}

    def json(self, relative, value, compact=False):
        self.files[relative] = json.dumps(value, indent=None if compact else 1, separators=(",", ":") if compact else None) + "\n"

    def picture(self, relative, canvas):
        self.pictures[relative] = canvas.png()

    def write(self):
        for folder in ("art/png", "art/templates", "boards", "capos"):
            path = os.path.join(CONTENT, folder)
            if os.path.isdir(path):
                shutil.rmtree(path)
        for relative, text in self.files.items():
            path = os.path.join(CONTENT, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
        for relative, data in self.pictures.items():
            path = os.path.join(CONTENT, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(data)


def mesh_renderer(mesh, materials):
    return [{"type": "MeshFilter", "sharedMesh": mesh}, {"type": "MeshRenderer", "m_Materials": materials}]


def obj(name, components=None, children=None, position=None, scale=None, active=True, euler=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    t = {}
    if position:
        t["position"] = position
    if euler:
        t["rotation"] = {"euler": euler}
    if scale:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


# Coins rising over the bank while the token stands on it (the bank's landing effect).
BANK_LANDING_EFFECT = obj("LandingEffect", [
    {"type": "ParticleSystem",
     "main": {"duration": 1.0, "loop": True, "startLifetime": 0.8, "startSpeed": 1.5, "maxParticles": 40,
              "playOnAwake": False, "startColor": "#FFD24A"},
     "emission": {"rateOverTime": 20, "burstCount": 6}}], position=[0, 1.2, 0], active=False)


# The burst at the boss's feet when it lands on the board.
BOSS_LANDING_PARTICLES = obj("BossParticles", [
    {"type": "ParticleSystem",
     "main": {"duration": 0.8, "loop": False, "startLifetime": 0.8, "startSpeed": 1.5, "maxParticles": 24,
              "playOnAwake": False, "startColor": "#B22222"},
     "emission": {"rateOverTime": 0, "burstCount": 18}}], position=[0, 0.2, 0])


# The pictures of the UI catalogues (currencies, dice, menu tabs, the world pop-ups' pictures per
# building kind, the task and social placeholders): sprite name -> (label, colour, shape). Each is
# written beside its catalogue (png/<name>.png) and its catalogue entry names the file.
UI_PICTURES = {
    "ui/hud": {
        "ui/hud/coin": ("$", "#F1C40F", "round"), "ui/hud/diamond": ("+", "#5DADE2", "diamond"),
        "ui/hud/dice": ("6", "#ECF0F1", "square"), "ui/hud/plus": ("+", "#27AE60", "round"),
        "ui/hud/settings": ("S", "#7F8C8D", "round"),
    },
    "ui/menu": {
        "ui/menu/icon_store": ("$", "#F2C230", "square"), "ui/menu/icon_capos": ("C", "#C06CF0", "round"),
        "ui/menu/icon_board": ("B", "#5BC95B", "diamond"), "ui/menu/icon_events": ("EV", "#F06C6C", "round"),
    },
    "ui/worldpopups": dict(
        [("ui/worldpopups/building_l%d" % level, ("L%d" % level, "#7F8C8D", "square")) for level in (1, 2, 3)] +
        [("ui/worldpopups/%s_l%d" % (kind.lower(), level), ("%s%d" % (KIND_LABELS[kind], level), KIND_COLOURS[kind], "square"))
         for kind in ("Business", "Housing", "Bank") for level in (1, 2, 3)] +
        [("ui/worldpopups/%s_%s" % (role, kind.lower()), (KIND_LABELS[kind], KIND_COLOURS[kind], shape))
         for role, shape in (("button", "round"), ("info", "square")) for kind in ("HQ", "Pub", "Raid", "Club", "Empty")] +
        [("ui/worldpopups/reward_hq", ("+", "#5DADE2", "diamond")), ("ui/worldpopups/reward_pub", ("PK", "#E67E22", "square")),
         ("ui/worldpopups/reward_raid", ("R", "#B03A2E", "round")), ("ui/worldpopups/reward_club", ("EV", "#E84393", "round")),
         ("ui/worldpopups/reward_empty", ("$", "#F1C40F", "round")), ("ui/worldpopups/close", ("X", "#C0392B", "round")),
         ("ui/worldpopups/coin", ("$", "#F1C40F", "round"))]),
    "ui/tasks": {"ui/tasks/icon": ("?", "#5D6D7E", "round")},
    "rules": dict([("rules/task_" + task, (label, colour, "round")) for task, label, colour in (
        ("upgradeHousing", "H", "#27AE60"), ("collectSc", "$", "#F1C40F"), ("makeDiceRoll", "6", "#95A5A6"),
        ("completeRaid", "R", "#B03A2E"), ("openCapoChest", "CH", "#A0522D"), ("triggerClubEvent", "EV", "#E84393"),
        ("ownedBusiness", "$", "#2F80ED"), ("collectShard", "S", "#5DADE2"), ("collectHc", "+", "#5DADE2"),
        ("upgradeCapoLevel", "C", "#C06CF0"), ("upgradeBank", "BK", "#D4AC0D"), ("unlockBank", "BK", "#7F8C8D"),
        ("upgradeBusiness", "B", "#2F80ED"))] +
        [("rules/icon_default", ("?", "#7F8C8D", "round")), ("rules/icon_sc", ("$", "#F1C40F", "round")),
         ("rules/icon_hc", ("+", "#5DADE2", "diamond")), ("rules/icon_shard", ("S", "#5DADE2", "diamond")),
         ("rules/icon_dice", ("6", "#ECF0F1", "square"))]),
    "ui/widgets": {"ui/widgets/currency_hc": ("+", "#5DADE2", "diamond")},
    # The card faces (background, corner and centre icons) by card type, and the extra slot's currencies.
    "cards": {"cards/face_freemove": ("", "#2E86C1", "square"), "cards/face_tilemove": ("", "#B9770E", "square"),
              "cards/face_trickster": ("", "#7D3C98", "square"), "cards/icon_move": (">>", "#5DADE2", "round"),
              "cards/icon_tile": ("=>", "#F5B041", "diamond"), "cards/icon_trickster": ("T", "#BB8FCE", "round"),
              "cards/corner_freemove": ("M", "#1B4F72", "round"), "cards/corner_tilemove": ("J", "#7E5109", "round"),
              "cards/corner_trickster": ("T", "#4A235A", "round"), "cards/slot_icon_hc": ("+", "#5DADE2", "diamond"),
              "cards/slot_icon_sc": ("$", "#F1C40F", "round")},
    "ui/rewards": {"ui/rewards/icon": ("?", "#F1C40F", "round")},
    "ui/capounlock": {"ui/capounlock/keyshot": ("?", "#7F8C8D", "square")},
    "startup/profile": {"startup/pictures/fbImageNoLoaded": ("?", "#7F8C8D", "square")},
}


def battle_figure(name, scale, rarity, role, capo):
    """A capo in the arena: the body under the figures' animator, a weapon,
    the object shown once it has fainted, the drag collider, the particle slots and the anchors."""
    top = name + "/Scaler"

    def burst(child, colour, loop=False):
        return obj(child, [{"type": "ParticleSystem",
                            "main": {"duration": 0.5, "loop": loop, "startLifetime": 0.5, "startSpeed": 1.0, "startSize": 0.06,
                                     "maxParticles": 20, "playOnAwake": False, "startColor": colour},
                            "emission": {"rateOverTime": 10 if loop else 0, "burstCount": 8}}], position=[0, 0.5, 0])
    particles = [("particlesWhenSpawned", "Spawned", "#FFFFFF"), ("particlesOnGetDamageBullet", "Impacts", "#F5B041"),
                 ("particlesCapoDefeat", "DefeatBurst", "#7F8C8D"), ("particlesShootFlash", "ShootFlash", "#F9E79F"),
                 ("particlesOnAttackUp", "AttackUp", "#E74C3C"), ("particlesOnAttackUp_Single", "AttackUpSingle", "#E74C3C"),
                 ("particlesOnBuffUp", "BuffUp", "#F1C40F"), ("particlesOnDebuffDown", "DebuffDown", "#8E44AD"),
                 ("particlesOnHealingUp", "HealingUp", "#2ECC71"), ("particlesOnShieldUp", "ShieldUp", "#3498DB")]
    anchors = [("pivotStatsLocal", "StatsLocal", [0, 1.25, 0]), ("pivotStatsEnemy", "StatsEnemy", [0, 1.25, 0]),
               ("pivotHPDelta", "HPDelta", [0, 1.0, 0]), ("pivotIconSkill", "IconSkill", [0, 1.5, 0]),
               ("pivotSkillParticles", "SkillParticles", [0, 0.5, 0.2])]
    capo3d = {"type": "Capo3d", "meshDefeat": top + "/Defeat", "animator": top + "/Figure",
              "weaponMesh": top + "/Figure/Weapon", "isShowWeapon": True, "isFemale": bool(capo.get("female", False)),
              "goCollider": name, "internalScaler": top, "regularScale": [1, 1, 1], "bossScale": [1.25, 1.25, 1.25]}
    for field, child, _ in particles:
        capo3d[field] = top + "/" + child
    for field, child, _ in anchors:
        capo3d[field] = name + "/" + child
    body = obj("Figure", [{"type": "Animator", "controller": "capos/anim/Capo3d"}], children=[
        obj("Base", mesh_renderer("art/mesh/capo_base", [rarity]), position=[0, 0.025, 0]),
        obj("Body", mesh_renderer("art/mesh/capo_body", [role]), position=[0, 0.3, 0]),
        obj("Head", mesh_renderer("art/mesh/capo_head", ["art/mat/skin"]), position=[0, 0.66, 0]),
        obj("Weapon", mesh_renderer("art/mesh/capo_weapon", ["art/mat/weapon"]), position=[0.2, 0.4, 0.12],
            scale=[0.06, 0.06, 0.34])])
    defeat = obj("Defeat", mesh_renderer("art/mesh/capo_base", ["art/mat/defeat"]), position=[0, 0.02, 0], active=False)
    scaler = obj("Scaler", children=[body, defeat] + [burst(child, colour) for _, child, colour in particles])
    return obj(name, [capo3d, {"type": "BoxCollider", "center": [0, 0.45, 0], "size": [0.6, 0.9, 0.6]}],
               scale=[scale, scale, scale], children=[scaler] + [obj(child, position=p) for _, child, p in anchors])


def ui_pictures(kit):
    """Writes the UI catalogues' pictures and names their files in those catalogues; the rest of each
    catalogue (the flat panels and bars drawn in their colour) is kept as authored, text and all."""
    for folder, pictures in UI_PICTURES.items():
        path = os.path.join(CONTENT, folder, "catalogue.json")
        text = open(path, encoding="utf-8").read()
        sprites = json.loads(text).get("sprites", {})
        for name, (label, colour, shape) in pictures.items():
            entry = dict(sprites.get(name, {"width": 96, "height": 96}))
            size = max(32, min(128, int(max(entry["width"], entry["height"]))))
            base = name.split("/")[-1]
            kit.picture("%s/png/%s.png" % (folder, base), icon(label, colour, size, shape))
            entry.update({"width": size, "height": size, "file": "png/%s.png" % base})
            written = json.dumps(entry)
            found = re.search(r'"%s"\s*:\s*\{[^{}]*\}' % re.escape(name), text)
            if found:
                text = text[:found.start()] + '"%s": %s' % (name, written) + text[found.end():]
            else:
                opening = re.search(r'"sprites"\s*:\s*\{(\s*)', text)
                text = text[:opening.end()] + '"%s": %s,%s' % (name, written, opening.group(1)) + text[opening.end():]
        json.loads(text)  # still a catalogue
        kit.files["%s/catalogue.json" % folder] = text


def main():
    configs = json.load(open(CONFIGS, encoding="utf-8"))
    boards = configs["board"]
    capos = configs["capo"]
    tiles = {t["id"]: t for t in configs["boardTile"]}
    skins = sorted({b["defaultSkinId"] for b in boards})
    missing = [s for s in skins if s not in SKINS]
    if missing:
        sys.exit("no look for skins " + ", ".join(missing))

    kit = Kit()
    art = {"sprites": {}, "textures": {}, "materials": {}, "meshes": {}, "templates": {}, "data": {}}

    # Pictures: UI icons, building icons, rarity frames, widgets.
    ui_icons = {"sc": ("$", "#F1C40F", "round"), "hc": ("+", "#9B59B6", "diamond"), "dice": ("6", "#ECF0F1", "square"),
                "shard": ("S", "#5DADE2", "diamond"), "card": ("C", "#48C9B0", "square"), "chest": ("CH", "#A0522D", "square"),
                "token": ("T", "#C0392B", "round"), "energy": ("E", "#58D68D", "round"), "task": ("?", "#5D6D7E", "round"),
                "lock": ("X", "#566573", "square"), "raid": ("R", "#B03A2E", "round"), "shield": ("D", "#2874A6", "diamond")}
    for name, (label, colour, shape) in ui_icons.items():
        kit.picture("art/png/ui/%s.png" % name, icon(label, colour, 96, shape))
        art["sprites"]["art/ui/" + name] = {"width": 96, "height": 96, "file": "png/ui/%s.png" % name}
    for kind in TILE_TYPES:
        kit.picture("art/png/buildings/%s.png" % kind, icon(KIND_LABELS[kind], KIND_COLOURS[kind], 96, "square"))
        art["sprites"]["art/building/" + kind] = {"width": 96, "height": 96, "file": "png/buildings/%s.png" % kind}
    for rarity, colour in RARITY_COLOURS.items():
        c = Canvas(64, 64)
        c.frame(0, 0, 64, 64, 6, hex_rgba(colour))
        kit.picture("art/png/ui/rarity_%d.png" % rarity, c)
        art["sprites"]["art/ui/rarity_%d" % rarity] = {"width": 64, "height": 64, "border": [8, 8, 8, 8],
                                                        "file": "png/ui/rarity_%d.png" % rarity}
    widgets = {"button": ("#2E86C1", 200, 80), "panel": ("#1B2631", 128, 128), "bar_back": ("#212F3D", 128, 24),
               "bar_fill": ("#58D68D", 128, 24), "popup": ("#FDFEFE", 128, 128)}
    for name, (colour, w, h) in widgets.items():
        c = Canvas(w, h, hex_rgba(colour))
        c.frame(0, 0, w, h, 4, shade(hex_rgba(colour), 0.6))
        kit.picture("art/png/ui/%s.png" % name, c)
        art["sprites"]["art/ui/" + name] = {"width": w, "height": h, "border": [10, 10, 10, 10], "file": "png/ui/%s.png" % name}

    # Textures: the tile atlas (cell per tile index mod 16), the decal atlas (cell per tile type), the dice.
    tile_cells = [("", shade(hex_rgba("#D5D8DC"), 1.0 - 0.04 * (i % 4))) for i in range(16)]
    tile_cells = [("", "#%02X%02X%02X" % c[1][:3]) for c in tile_cells]
    kit.picture("art/png/tex/tiles.png", atlas(tile_cells))
    decal_cells = [(KIND_LABELS[k], KIND_COLOURS[k]) for k in TILE_TYPES]
    kit.picture("art/png/tex/decals.png", atlas(decal_cells, from_top=True))
    dice = Canvas(64, 64, (250, 250, 250, 255))
    for x, y in ((16, 16), (48, 48), (32, 32), (16, 48), (48, 16)):
        dice.circle(x, y, 5, (30, 30, 30, 255))
    kit.picture("art/png/tex/dice.png", dice)
    for name, size in (("tiles", 256), ("decals", 256), ("dice", 64)):
        art["textures"]["art/tex/" + name] = {"width": size, "height": size, "file": "png/tex/%s.png" % name}

    # Materials.
    def material(name, colour, texture=None, queue=2000, shader="Standard"):
        m = {"shader": shader, "renderQueue": queue, "colors": {"_Color": colour}}
        if texture:
            m["textures"] = {"_MainTex": texture}
        art["materials"][name] = m

    for kind, colour in KIND_COLOURS.items():
        material("art/mat/building_" + kind, colour)
    material("art/mat/roof", "#7B3F2A")
    material("art/mat/trim", "#F8F9F9")
    material("art/mat/tile", "#FFFFFF", "art/tex/tiles")
    for kind, colour in KIND_COLOURS.items():
        material("art/mat/tile_" + kind, colour, "art/tex/tiles")
    material("art/mat/decal", "#FFFFFF", "art/tex/decals", queue=3000)
    material("art/mat/hollow", "#17202A")
    material("art/mat/cover", "#566573")
    material("art/mat/board_base", "#7F8C8D")
    material("art/mat/board_external", "#5D6D7E")
    material("art/mat/props", "#A04000")
    material("art/mat/water", "#5DADE2", queue=3000)
    material("art/mat/token", "#C0392B")
    material("art/mat/dice", "#FFFFFF", "art/tex/dice")
    material("art/mat/missing", "#FF00FF")
    material("art/mat/shadow", "#000000", queue=3000)
    for rarity, colour in RARITY_COLOURS.items():
        material("art/mat/rarity_%d" % rarity, colour)
    for role, colour in ROLE_COLOURS.items():
        material("art/mat/role_" + role, colour)
    material("art/mat/skin", "#E0AC69")
    material("art/mat/weapon", "#2C3E50")
    material("art/mat/defeat", "#4D5656")

    # Meshes.
    art["meshes"].update(tile_meshes())
    art["meshes"]["art/mesh/missing"] = box(0, 0.4, 0, 0.8, 0.8, 0.8)
    art["meshes"]["art/mesh/decal"] = flat_quad(0.7, 0.005, 0.25, top=True)
    art["meshes"]["art/mesh/cover"] = box(0, 0.03, 0, 0.96, 0.06, 0.96)
    art["meshes"]["art/mesh/hollow"] = box(0, -0.12, 0, 0.9, 0.04, 0.9)
    art["meshes"]["art/mesh/gate"] = merge(box(-0.4, 0.4, 0, 0.08, 0.8, 0.08), box(0.4, 0.4, 0, 0.08, 0.8, 0.08),
                                           box(0, 0.8, 0, 0.88, 0.08, 0.08))
    art["meshes"]["art/mesh/board_base"] = box(0, -0.25, 0, 13.5, 0.3, 13.5)
    art["meshes"]["art/mesh/board_external"] = box(0, -0.45, 0, 40, 0.1, 40)
    art["meshes"]["art/mesh/board_opaque"] = merge(*[box(x, 0.5, z, 0.12, 1.0, 0.12) for x, z in
                                                     ((-4, -4), (4, -4), (-4, 4), (4, 4), (0, -4), (0, 4), (-4, 0), (4, 0))])
    art["meshes"]["art/mesh/board_transp"] = flat_quad(6.0, -0.08, 1.0)
    for level in range(1, HOUSING_LEVELS + 1):
        art["meshes"]["art/mesh/housing_l%02d" % level] = house(level)
    for look in range(BUSINESS_LOOKS):
        for band in range(BUSINESS_BANDS):
            art["meshes"]["art/mesh/business_%d_b%d" % (look, band)] = business(look, band)
    for level in range(1, BANK_LEVELS + 1):
        art["meshes"]["art/mesh/bank_l%02d" % level] = bank(level)
    for kind in ("HQ", "Pub", "Raid", "Club", "Casino", "Patrol", "MobHit", "Support"):
        art["meshes"]["art/mesh/building_" + kind] = special(kind)
    art["meshes"]["art/mesh/capo_body"] = {"primitive": "cylinder", "radius": 0.16, "height": 0.5, "segments": 12}
    art["meshes"]["art/mesh/capo_head"] = {"primitive": "sphere", "radius": 0.12, "longitude": 12, "latitude": 8}
    art["meshes"]["art/mesh/capo_base"] = {"primitive": "cylinder", "radius": 0.22, "height": 0.05, "segments": 16}
    art["meshes"]["art/mesh/capo_weapon"] = {"primitive": "cube", "size": 1}
    art["meshes"]["art/mesh/token"] = {"primitive": "cylinder", "radius": 0.2, "height": 0.5, "segments": 16}
    art["meshes"]["art/mesh/token_top"] = {"primitive": "sphere", "radius": 0.14, "longitude": 12, "latitude": 8}
    art["meshes"]["art/mesh/dice"] = {"primitive": "cube", "size": 0.3}

    # Templates of the art folder: token and dice.
    art["templates"]["art/Token"] = "templates/Token.template.json"
    kit.json("art/templates/Token.template.json", {"root": obj("Token", children=[
        obj("Body", mesh_renderer("art/mesh/token", ["art/mat/token"]), position=[0, 0.5, 0]),
        obj("Top", mesh_renderer("art/mesh/token_top", ["art/mat/token"]), position=[0, 1.05, 0])])})
    art["templates"]["art/Dice"] = "templates/Dice.template.json"
    kit.json("art/templates/Dice.template.json", {"root": obj("Dice", mesh_renderer("art/mesh/dice", ["art/mat/dice"]))})

    art["include"] = ["../boards/catalogue.json", "../capos/catalogue.json"]
    delivery = {"m_Board_Layouts": [], "m_Board_Skins": [], "m_Battle_Capos": [], "m_CapoViews": [],
                "m_Battle_CaposUI": [], "loadFrames": LOAD_FRAMES}
    art["data"]["delivery/AddressablesCollection"] = {"value": delivery}

    # --- Boards: templates, skins and one layout per board ---
    board_cat = {"templates": {}, "data": {}}

    def template(catalogue, name, relative, root):
        catalogue["templates"][name] = relative
        kit.json("boards/" + relative if catalogue is board_cat else "capos/" + relative, {"root": root})

    for look in range(BUSINESS_LOOKS):
        levels = [obj("Level%d" % band, mesh_renderer("art/mesh/business_%d_b%d" % (look, band),
                                                      ["art/mat/building_Business", "art/mat/trim"]), active=band == 0)
                  for band in range(BUSINESS_BANDS)]
        template(board_cat, "boards/Business_%d" % look, "templates/Business_%d.template.json" % look,
                 obj("Business", children=[obj("Meshes", children=levels),
                                           obj("Pivots", position=[0, 1.2, 0],
                                               children=[obj("IconPivot", position=[0, 0.8, 0])])]))
    bank_levels = [obj("Level%02d" % level, mesh_renderer("art/mesh/bank_l%02d" % level,
                                                        ["art/mat/building_Bank", "art/mat/trim"]), active=level == 1)
                   for level in range(1, BANK_LEVELS + 1)]
    template(board_cat, "boards/Bank", "templates/Bank.template.json",
             obj("Bank", children=[obj("Meshes", children=bank_levels),
                                   obj("Pivots", position=[0, 1.6, 0], children=[obj("PopupPivot", position=[0, 0.4, 0])]),
                                   obj("Fire", active=False), BANK_LANDING_EFFECT]))
    template(board_cat, "boards/BoardCapo", "templates/BoardCapo.template.json",
             obj("BoardCapo", children=[obj("ViewContainer"), obj("IconBoss", mesh_renderer("art/mesh/token_top", ["art/mat/building_Raid"]),
                                                                  position=[0, 1.0, 0], active=False),
                                       BOSS_LANDING_PARTICLES]))
    board_cat["data"]["boards/TileLook"] = {"value": {
        "decals": [{"type": kind, "indexInTexture": i + 1} for i, kind in enumerate(TILE_TYPES)],
        "colors": [{"type": kind, "material": "art/mat/tile_" + kind} for kind in TILE_TYPES]}}
    # The anchors of the world pop-ups, over the roofs (the tiles without a pop-up have none).
    pop_up_anchors = {"HQ": ("PivotWorldIconHq", 1.9), "Pub": ("PivotWorldIconPub", 1.2), "Raid": ("PivotWorldIcon", 1.1),
                      "Club": ("PivotWorldIcon", 1.1), "Support": ("PivotWorldIcon", 0.8)}
    for kind in ("HQ", "Pub", "Raid", "Club", "Casino", "Patrol", "MobHit", "Support"):
        colour_kind = "Empty" if kind == "Support" else kind
        second = "art/mat/roof" if kind in ("Pub", "MobHit") else "art/mat/trim"
        children = [obj("Mesh", mesh_renderer("art/mesh/building_" + kind, ["art/mat/building_" + colour_kind, second]))]
        if kind in pop_up_anchors:
            anchor, height = pop_up_anchors[kind]
            children.append(obj(anchor, position=[0, height, 0]))
        template(board_cat, "boards/" + kind, "templates/%s.template.json" % kind, obj(kind, children=children))

    for skin in skins:
        elem, fog, fog_start, fog_end, amb_cam, amb_board, light_dir, light_col, light_int, ground = SKINS[skin]
        levels = [obj("Level%02d" % level, mesh_renderer("art/mesh/housing_l%02d" % level,
                                                         ["art/mat/building_Housing", "art/mat/roof"]), active=level == 1)
                  for level in range(1, HOUSING_LEVELS + 1)]
        template(board_cat, "boards/%s/Housing" % skin, "templates/%s.Housing.template.json" % skin,
                 obj("Housing", children=[obj("Levels", children=levels),
                                          obj("Pivots", position=[0, 0.6, 0], children=[obj("ButtonPivot", position=[0, 0.5, 0])]),
                                          obj("Fire", active=False)]))
        shapes = [obj("Shape_" + s, mesh_renderer("art/mesh/tile_" + s, ["art/mat/tile"]), active=s == "standart")
                  for s in TILE_SHAPES]
        covers = [obj("Cover_" + s, mesh_renderer("art/mesh/cover", ["art/mat/cover"]), active=False) for s in TILE_SHAPES]
        template(board_cat, "boards/%s/Tile" % skin, "templates/%s.Tile.template.json" % skin,
                 obj("Tile", children=[obj("Shapes", children=shapes), obj("Covers", children=covers),
                                       obj("Decal", mesh_renderer("art/mesh/decal", ["art/mat/decal"])),
                                       obj("Gate", mesh_renderer("art/mesh/gate", ["art/mat/building_Raid"]), active=False),
                                       obj("Entry", position=[-0.35, 0.1, 0]), obj("Exit", position=[0.35, 0.1, 0])] +
                                      [obj("CapoPivot%d" % p, position=[x, 0.1, z], euler=[0, 180, 0])
                                       for p, (x, z) in enumerate(((-0.25, -0.25), (0.25, -0.25), (-0.25, 0.25), (0.25, 0.25), (0, 0)))]))
        template(board_cat, "boards/%s/Hollow" % skin, "templates/%s.Hollow.template.json" % skin,
                 obj("Hollow", children=[obj("Mesh%d" % v, mesh_renderer("art/mesh/hollow", ["art/mat/hollow"]),
                                             euler=[0, 18 * v, 0], scale=[1 - 0.05 * v, 1, 1 - 0.05 * v], active=v == 0)
                                         for v in range(5)]))

        def variation(material, colour):
            return {"material": material, "textures": [], "colors": [{"idInShader": "_Color", "color": colour}],
                    "values": [{"idInShader": "_FogStart", "value": fog_start}]}
        board_cat["data"]["boards/skin/" + skin] = {"value": {
            "prefab_housing": "boards/%s/Housing" % skin, "prefab_tile": "boards/%s/Tile" % skin,
            "prefab_Hollow": "boards/%s/Hollow" % skin,
            "MaterialColors": {"colors": [{"idInShader": "_ElemColors", "color": elem}, {"idInShader": "_FColor", "color": fog}]},
            "MaterialValues": {"values": [{"idInShader": "_FogStart", "value": fog_start}, {"idInShader": "_FogEnd", "value": fog_end}]},
            "BoardAssetsOpaque": variation("PropsOpaque", "#A04000"),
            "BoardAssetsTransp": variation("PropsCutout", "#5DADE2"),
            "BoardExternal": variation("BackgroundElements", ground),
            "BoardBase": variation("GameBoard", elem),
            "AmbientColorCamera": amb_cam, "AmbientColorBoard": amb_board,
            "lightSetup": {"lightDirection": light_dir, "directionalLightColor": light_col,
                           "directionalLightIntensity": light_int},
            "boardShadows": None}}
        delivery["m_Board_Skins"].append({"id": skin, "asset": "boards/skin/" + skin})

    for index, board in enumerate(boards):
        count = len(board["boardTiles"])
        side = count // 4
        spacing = 1.1
        half = side * spacing / 2
        tiles_pos, buildings_pos, shapes = [], [], []
        for i in range(count):
            s, k = divmod(i, side)  # side of the square, step along it
            offset = -half + k * spacing
            # start at the near-left corner and go round anticlockwise seen from above
            x, z, yaw = [(offset, -half, 0), (half, offset, 270), (-offset, half, 180), (-half, -offset, 90)][s]
            tiles_pos.append({"position": rounded([x, 0, z]), "rotation": [0, yaw, 0]})
            # buildings stand outside the loop, facing its centre
            out = 1.05
            bx, bz = [(x, z - out), (x + out, z), (x, z + out), (x - out, z)][s]
            buildings_pos.append({"position": rounded([bx, 0, bz]), "rotation": [0, yaw, 0]})
            kind = tiles[board["boardTiles"][i]]["tileType"]
            kind = TILE_TYPES[kind] if isinstance(kind, int) else kind
            if k == 0:
                shapes.append("bankRightCorner" if kind == "Bank" else "cornerExt")
            else:
                shapes.append("bankStandart" if kind == "Bank" else "standart")
        turn = 15 * (index % 4)
        layout = {
            "prefabBusiness": ["boards/Business_%d" % look for look in range(BUSINESS_LOOKS)],
            "prefabSupport": "boards/Support", "prefabHQ": "boards/HQ", "prefabMobHit": "boards/MobHit",
            "prefabPatrol": "boards/Patrol", "prefabPub": "boards/Pub", "prefabRaid": "boards/Raid",
            "prefabClub": "boards/Club", "prefabCasino": "boards/Casino", "prefabBank": "boards/Bank",
            "m_TilesPositions": tiles_pos, "m_BuildingsPositions": buildings_pos, "m_tileShapes": shapes,
            "m_DeckPosition": {"position": [-1.5, 0.05, 0], "rotation": [0, turn, 0]},
            "m_BossPosition": {"position": [1.5, 0, 0], "rotation": [0, 180 + turn, 0]},
            "boardAssetsOpaque": "art/mesh/board_opaque", "boardAssetsTransp": "art/mesh/board_transp",
            "boardExternal": "art/mesh/board_external", "boardBase": "art/mesh/board_base",
            "prefPropsAnimated": None,
            "m_DiceBoardSpots": {"m_LandingSpots": [rounded([math.cos(a) * 1.2, 0.35, math.sin(a) * 1.2])
                                                    for a in (0.0, 1.26, 2.51, 3.77, 5.03)],
                                 "m_freedomRadius": [0.3] * 5},
        }
        kit.json("boards/layouts/%s.json" % board["id"], layout, compact=True)
        board_cat["data"]["boards/layout/" + board["id"]] = {"file": "layouts/%s.json" % board["id"]}
        delivery["m_Board_Layouts"].append({"id": board["id"], "asset": "boards/layout/" + board["id"]})
    # The tutorial's board lays out the tiles of one of the boards above: it takes that board's layout.
    tutorial = json.load(open(TUTORIAL, encoding="utf-8"))["data"]["tutorial/BoardConfig"]["value"]
    same = [b["id"] for b in boards if b["boardTiles"] == tutorial["boardTiles"]]
    if not same:
        sys.exit("the tutorial's board " + tutorial["id"] + " lays out no board of the configuration")
    delivery["m_Board_Layouts"].append({"id": tutorial["id"], "asset": "boards/layout/" + same[0]})

    board_cat["data"]["boards/generics"] = {"value": {
        "meshBoardBase": "art/mesh/board_base", "meshTile": "art/mesh/tile_standart",
        "meshBuildingEmpty": "art/mesh/building_Support", "meshBuildingCasino": "art/mesh/building_Casino",
        "meshBuildingClub": "art/mesh/building_Club", "meshBuildingHQ": "art/mesh/building_HQ",
        "meshBuildingMobHit": "art/mesh/building_MobHit", "meshBuildingPatrol": "art/mesh/building_Patrol",
        "meshBuildingPUB": "art/mesh/building_Pub", "meshBuildingRaid": "art/mesh/building_Raid",
        "meshBuildingBusiness": "art/mesh/business_0_b0"}}

    # --- Capos: portraits, board figure, arena figure ---
    capo_cat = {"sprites": {}, "templates": {}, "data": {}, "animators": {"capos/anim/Capo3d": figure_animator()}}
    for capo in capos:
        cid = capo["id"]
        kit.picture("capos/png/%s_icon.png" % cid, portrait(capo, 96, 96))
        kit.picture("capos/png/%s_fullbody.png" % cid, portrait(capo, 192, 288))
        capo_cat["sprites"]["capos/%s/icon" % cid] = {"width": 96, "height": 96, "file": "png/%s_icon.png" % cid}
        capo_cat["sprites"]["capos/%s/fullbody" % cid] = {"width": 192, "height": 288, "file": "png/%s_fullbody.png" % cid}
        role = "art/mat/role_" + (capo.get("roleTag") if capo.get("roleTag") in ROLE_COLOURS else "strategist")
        rarity = "art/mat/rarity_%d" % capo["rarity"]

        def figure(name, scale):
            return obj(name, scale=[scale, scale, scale], children=[
                obj("Base", mesh_renderer("art/mesh/capo_base", [rarity]), position=[0, 0.025, 0]),
                obj("Body", mesh_renderer("art/mesh/capo_body", [role]), position=[0, 0.3, 0]),
                obj("Head", mesh_renderer("art/mesh/capo_head", ["art/mat/skin"]), position=[0, 0.66, 0])])
        template(capo_cat, "capos/%s/View" % cid, "templates/%s.View.template.json" % cid, figure("CapoView_" + cid, 1.0))
        template(capo_cat, "capos/%s/Battle" % cid, "templates/%s.Battle.template.json" % cid,
                 battle_figure("BattleCapo_" + cid, 1.4, rarity, role, capo))
        capo_cat["data"]["capos/view/" + cid] = {"value": {"prefabCapo": "capos/%s/View" % cid, "CapoID": cid}}
        capo_cat["data"]["capos/battle/" + cid] = {"value": {"prefabCapo": "capos/%s/Battle" % cid, "CapoID": cid}}
        capo_cat["data"]["capos/ui/" + cid] = {"value": {"CapoID": cid, "keyshot_fullbody": "capos/%s/fullbody" % cid,
                                                         "keyshot_icon": "capos/%s/icon" % cid}}
        delivery["m_Battle_Capos"].append({"id": cid, "asset": "capos/battle/" + cid})
        delivery["m_CapoViews"].append({"id": cid, "asset": "capos/view/" + cid})
        delivery["m_Battle_CaposUI"].append({"id": cid, "asset": "capos/ui/" + cid})

    # Meshes are long vertex lists: keep them compact on one line each.
    meshes = art.pop("meshes")
    kit.files["art/catalogue.json"] = (
        "{\n" + ",\n".join('"%s": %s' % (k, json.dumps(v, indent=1)) for k, v in art.items()) + ',\n"meshes": {\n' +
        ",\n".join('  "%s": %s' % (k, json.dumps(v, separators=(",", ":"))) for k, v in sorted(meshes.items())) + "\n}\n}\n")
    kit.json("boards/catalogue.json", board_cat)
    kit.json("capos/catalogue.json", capo_cat)
    ui_pictures(kit)
    kit.write()
    print("art kit: %d files, %d pictures" % (len(kit.files), len(kit.pictures)))


if __name__ == "__main__":
    main()
