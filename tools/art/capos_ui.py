#!/usr/bin/env python3
"""Writes the capos' authored screens into content/ui/capos: the catalogue (sprites, the skills'
look, materials), the capos' rig (asset fetcher, portrait tables, skills, energy timers), the
collection window and the capo detail pop-up, from the skills of tests/fixtures/configs.json.

Standard library only; deterministic. Run it after changing this file and commit what it writes:
    python3 tools/art/capos_ui.py
"""

import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "ui", "capos")
CONFIGS = os.path.join(ROOT, "tests", "fixtures", "configs.json")

ROLES = ["strategist", "fighter", "assassin", "spy", "troublemaker", "healer"]
ROLE_COLOURS = {"any": "#FFFFFF", "strategist": "#4C86FF", "fighter": "#E74C3C", "assassin": "#8E44AD",
                "spy": "#2C3E50", "troublemaker": "#E67E22", "healer": "#27AE60"}
WEAPONS = ["fist", "pistol", "knife", "machineGun"]
# A skill's icon by the type of its effect, from the art kit.
EFFECT_ICONS = {"shield": "art/ui/shield", "heal": "art/ui/energy", "revive": "art/ui/energy",
                "hpBuff": "art/ui/energy", "atkBuff": "art/ui/raid", "atkAndHpBuff": "art/ui/raid",
                "damage": "art/ui/raid", "stun": "art/ui/lock", "debuff": "art/ui/lock"}


def write(name, value):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
        json.dump(value, out, indent=1, sort_keys=False)
        out.write("\n")


# --- Small builders of template objects ---

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=None):
    c = {"type": "RectTransform", "m_AnchorMin": list(anchor_min), "m_AnchorMax": list(anchor_max or anchor_min),
         "m_AnchoredPosition": list(pos), "m_SizeDelta": list(size)}
    if pivot:
        c["m_Pivot"] = list(pivot)
    return c


def fill():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def image(sprite, colour="#FFFFFF", raycast=True, **extra):
    c = {"type": "Image", "m_Sprite": sprite, "m_Color": colour, "m_RaycastTarget": raycast}
    c.update(extra)
    return c


def text(value, size=28, colour="#FFFFFF", align="MiddleCenter", key=None):
    comps = [{"type": "Text", "m_Text": value, "m_FontSize": size, "m_Color": colour, "m_Alignment": align,
              "m_RaycastTarget": False}]
    if key:
        comps.append({"type": "LanguageComp", "search": key, "m_TypeText": "Text"})
    return comps


def obj(name, components, children=(), active=True):
    o = {"name": name, "layer": "UI", "components": components}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def rig():
    return {"root": {"name": "Capos", "components": [
        {"type": "CapoFetchController", "dummySpriteLoading": "ui/capos/loading"},
        {"type": "CapoIconProvider", "capoLocked": "ui/capos/locked", "iconLocked": "art/ui/lock",
         "fbImageNoLoaded": "startup/pictures/fbImageNoLoaded",
         "typeWeapons": {w: "ui/capos/weapon_" + w for w in WEAPONS},
         "roleLightColor": ROLE_COLOURS,
         "rarityBackground": {r: "ui/capos/back_" + r for r in ["any"] + ROLES}},
        {"type": "CapoSkillsProvider", "skillsContainer": "ui/capos/SkillsContainer"},
        {"type": "EnergyController"},
    ]}}


def catalogue(configs):
    sprites = {"ui/capos/loading": {"width": 96, "height": 96}, "ui/capos/locked": {"width": 96, "height": 96}}
    for w in WEAPONS:
        sprites["ui/capos/weapon_" + w] = {"width": 48, "height": 48}
    for r in ["any"] + ROLES:
        sprites["ui/capos/back_" + r] = {"width": 128, "height": 128}
    skills = []
    for skill in configs["skill"]:
        kind = (skill.get("effect") or {}).get("type", "")
        skills.append({"skillId": skill["id"], "projectileType": "bullet" if kind == "damage" else "none",
                       "icon": EFFECT_ICONS.get(kind, "art/ui/shield")})
    container = {"skills": skills, "projectiles": [], "defaultSkillData": {"skillId": "", "icon": "art/ui/shield"}}
    return {"sprites": sprites,
            "data": {"ui/capos/SkillsContainer": {"value": container}},
            "templates": {"ui/capos/Capos": "Capos.template.json"}}


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(CONFIGS, encoding="utf-8") as f:
        configs = json.load(f)
    write("catalogue.json", catalogue(configs))
    write("Capos.template.json", rig())


if __name__ == "__main__":
    main()
