#!/usr/bin/env python3
"""Writes the arena's content: the eleven environment scenes, their layouts (ambient colour, light,
the pivots of both teams' cells), the slot template and the arena object (content/battle/). The
battle figures' animator is defined here and written by make_art.py with the capos."""

import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "battle")

# Scene name -> floor colour, accent colour, ambient colour, light direction, light colour.
SCENES = [
    ("CombatEnv_Boss", "#2B1B1B", "#8E2C2C", "#3A2626", [0.3, -0.9, 0.3], "#FFB08A"),
    ("CombatEnv_Gate", "#2E3440", "#6B7A8F", "#343B48", [-0.2, -0.9, 0.4], "#D8E1F0"),
    ("CombatEnv_Bank", "#3B3320", "#C9A227", "#40392A", [0.2, -0.95, 0.2], "#FFE9B0"),
    ("CombatEnv_Bsn_Almc", "#2F2A36", "#8E6BB5", "#35303D", [0.1, -0.9, 0.4], "#F0E0FF"),
    ("CombatEnv_Bsn_CarShop", "#2C2F33", "#D35400", "#34373B", [0.4, -0.8, 0.2], "#FFE0C0"),
    ("CombatEnv_Bsn_Hospital", "#DCE3E8", "#27AE60", "#5A646B", [0.0, -1.0, 0.2], "#F4FFF8"),
    ("CombatEnv_Bsn_Jewelry", "#1F2A38", "#5DADE2", "#28323F", [-0.3, -0.9, 0.3], "#E0F4FF"),
    ("CombatEnv_Bsn_PawnShop", "#3A2E22", "#A0522D", "#40352A", [0.3, -0.9, -0.2], "#FFD8B0"),
    ("CombatEnv_Bsn_RestMexicano", "#3D2A1A", "#E67E22", "#463222", [0.2, -0.9, 0.3], "#FFE4A8"),
    ("CombatEnv_Bsn_RestItaliano", "#2D3A22", "#C0392B", "#34402A", [-0.2, -0.9, 0.3], "#FFF0D0"),
    ("CombatEnv_Bsn_Table", "#2A3B2F", "#3CB371", "#313F35", [0.1, -0.95, 0.3], "#F0FFE8"),
]

# Three columns and two rows per side: team A (the attackers) in front of the camera, team B facing them.
COLUMNS = [-1.6, 0.0, 1.6]
ROWS_A = [-1.2, -2.6]
ROWS_B = [1.2, 2.6]

# Figure animator: parameter -> clip length in seconds; the two bools loop while set.
CLIPS = [("BasicAttack", 0.8), ("Stuned", 1.2), ("Faint", 1.5), ("Finch", 0.5), ("Revive", 1.1), ("Debuff", 0.9),
         ("SelfBuffATK", 0.7), ("SelfBuffHP", 0.75), ("GiveBuffHP", 0.6), ("HealAlly", 1.3), ("SkillATKAll", 1.4),
         ("Skill_Shield", 1.6), ("Skill_ShieldAll", 1.7), ("Skill_Revive", 1.8), ("Skill_Stun", 1.9)]
BOOLS = {"BasicAttack", "Stuned"}


def rgba(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)] + [alpha]


def pivots(rows, yaw):
    return [{"posRot": {"position": [x, 0.0, z], "rotation": [0.0, yaw, 0.0]}, "coords": {"x": cx, "y": cy}}
            for cy, z in enumerate(rows) for cx, x in enumerate(COLUMNS)]


def layout(index, scene):
    name, floor, accent, ambient, direction, light = scene
    return {"combatScene": name, "ambientColor": rgba(ambient),
            "lightSetup": {"lightDirection": direction, "directionalLightColor": rgba(light), "directionalLightIntensity": 1.0},
            "slotPivotsTeamA": pivots(ROWS_A, 0.0), "slotPivotsTeamB": pivots(ROWS_B, 180.0)}


def obj(name, components=None, children=None, position=None, scale=None, euler=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    t = {}
    if position is not None:
        t["position"] = position
    if euler is not None:
        t["rotation"] = {"euler": euler}
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(name, material):
    return [{"type": "MeshFilter", "sharedMesh": name}, {"type": "MeshRenderer", "m_Materials": [material]}]


def scene_document(index, scene):
    name = scene[0]
    props = []
    for i, x in enumerate((-3.4, 3.4)):
        props.append(obj("Pillar_%d" % i, mesh("battle/mesh/cube", "battle/mat/%s_accent" % name), position=[x, 0.6, 0.0],
                         scale=[0.5, 1.2, 0.5]))
    props.append(obj("Backdrop", mesh("battle/mesh/cube", "battle/mat/%s_accent" % name), position=[0, 1.0, 4.4],
                     scale=[8, 2, 0.2]))
    floor = obj("Floor", mesh("battle/mesh/cube", "battle/mat/%s_floor" % name), position=[0, -0.05, 0], scale=[9, 0.1, 9])
    return {"objects": [obj(name, children=[floor] + props)]}


def animator():
    states = [{"name": "Idle", "length": 1.0, "loop": True}]
    transitions = [{"to": "Idle", "conditions": [{"mode": "If", "parameter": "Reset"}], "canTransitionToSelf": True}]
    parameters = [{"name": "Reset", "type": "Trigger"}]
    for name, length in CLIPS:
        is_bool = name in BOOLS
        parameters.append({"name": name, "type": "Bool" if is_bool else "Trigger"})
        states.append({"name": name, "length": length, "loop": is_bool})
        transitions.append({"to": name, "conditions": [{"mode": "If", "parameter": name}]})
        if is_bool:
            transitions.append({"from": name, "to": "Idle", "conditions": [{"mode": "IfNot", "parameter": name}]})
        else:
            transitions.append({"from": name, "to": "Idle", "hasExitTime": True, "exitTime": 1})
    return {"parameters": parameters, "states": states, "transitions": transitions, "defaultState": "Idle"}


def slot_template():
    def layer(name, sprite, colour, position_y, order):
        return obj(name, [{"type": "SpriteRenderer", "sprite": sprite, "color": colour, "sortingOrder": order}],
                   position=[0, position_y, 0], euler=[90, 0, 0])
    root = obj("P_Slot", [
        {"type": "Slot", "pivotUI": "P_Slot/PivotUI", "pointerReference": "P_Slot/Pointer",
         "slotLayers": {"fill": "P_Slot/Fill", "border": "P_Slot/Border", "thinOutline": "P_Slot/Outline"},
         "assingCapoParticles": "P_Slot/Assign", "retireCapoParticles": "P_Slot/Retire",
         "normalColor": [1, 1, 1, 1], "animator": "P_Slot"},
        {"type": "Animation", "playAutomatically": False, "clip": "battle/clip/slot_remove"}],
        children=[
            layer("Fill", "battle/slot_fill", [0.95, 0.8, 0.3, 0.5], 0.02, 0),
            layer("Border", "battle/slot_border", [1, 1, 1, 1], 0.03, 1),
            layer("Outline", "battle/slot_outline", [1, 1, 1, 1], 0.04, 2),
            obj("PivotUI", position=[0, 1.6, 0]),
            obj("Pointer", position=[0, 0.1, 0]),
            obj("Assign", [{"type": "ParticleSystem", "main": {"duration": 0.4, "loop": False, "startLifetime": 0.5, "startSize": 0.06,
                                                              "playOnAwake": False, "startColor": "#FFD24A"},
                            "emission": {"rateOverTime": 0, "burstCount": 8}}]),
            obj("Retire", [{"type": "ParticleSystem", "main": {"duration": 0.4, "loop": False, "startLifetime": 0.5, "startSize": 0.06,
                                                              "playOnAwake": False, "startColor": "#9AA5B1"},
                            "emission": {"rateOverTime": 0, "burstCount": 6}}])])
    return {"root": root}


def arena_template(layouts):
    return {"root": obj("CapoArena", [
        {"type": "SlotsController", "m_SlotTemplate": "battle/P_Slot", "m_ContainerSlots": "CapoArena/Slots"},
        {"type": "Capo3dController", "m_ContainerCapos3d": "CapoArena/Capos3d"},
        {"type": "ArenaPick"},
        {"type": "CapoArenaSystem", "m_Capo3DController": "CapoArena", "m_SlotsController": "CapoArena",
         "m_ArenaPick": "CapoArena", "m_ArenaLayouts": layouts}],
        children=[obj("Slots"), obj("Capos3d")])}


def main():
    catalogue = {
        "sprites": {"battle/slot_fill": {"width": 64, "height": 64}, "battle/slot_border": {"width": 64, "height": 64},
                    "battle/slot_outline": {"width": 64, "height": 64}},
        "meshes": {"battle/mesh/cube": {"primitive": "cube", "size": 1}},
        "materials": {},
        "clips": {"battle/clip/slot_remove": {"length": 0.3, "curves": [
            {"path": "", "property": "localScale.x", "curve": {"keys": [{"time": 0, "value": 1}, {"time": 0.3, "value": 0}]}},
            {"path": "", "property": "localScale.z", "curve": {"keys": [{"time": 0, "value": 1}, {"time": 0.3, "value": 0}]}}]}},
        "templates": {"battle/P_Slot": "templates/P_Slot.template.json", "battle/CapoArena": "templates/CapoArena.template.json"},
        "scenes": {},
    }
    files = {}
    layouts = []
    for index, scene in enumerate(SCENES):
        name, floor, accent = scene[0], scene[1], scene[2]
        catalogue["materials"]["battle/mat/%s_floor" % name] = {"shader": "Standard", "colors": {"_Color": floor}}
        catalogue["materials"]["battle/mat/%s_accent" % name] = {"shader": "Standard", "colors": {"_Color": accent}}
        catalogue["scenes"][name] = "scenes/%s.scene.json" % name
        files["scenes/%s.scene.json" % name] = scene_document(index, scene)
        layouts.append(layout(index, scene))
    files["templates/P_Slot.template.json"] = slot_template()
    files["templates/CapoArena.template.json"] = arena_template(layouts)
    files["catalogue.json"] = catalogue
    for relative, value in files.items():
        path = os.path.join(OUT, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(json.dumps(value, indent=1) + "\n")
    print("arena content: %d files" % len(files))


if __name__ == "__main__":
    main()
