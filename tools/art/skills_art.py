#!/usr/bin/env python3
"""Writes the battle skills' authored look into content/battle/skills: an icon per effect type (and
the default one), the skill view template (its icon popping over the caster), the bullet projectile
template and an effect-particles template per effect type.

Standard library only; deterministic. Run it after changing this file and commit what it writes
(then tools/art/capos_ui.py, whose skills container names these):
    python3 tools/art/skills_art.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import capos_ui  # noqa: E402  the small builders
from png import Canvas, hex_rgba, shade  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "battle", "skills")

rect, image, obj = capos_ui.rect, capos_ui.image, capos_ui.obj

# Effect type: (icon label, colour, icon shape).
EFFECTS = {
    "stun": ("ZZ", "#F1C40F", "diamond"), "atkBuff": ("A+", "#E67E22", "round"), "hpBuff": ("H+", "#2ECC71", "round"),
    "atkAndHpBuff": ("AH", "#D35400", "round"), "debuff": ("A-", "#8E44AD", "diamond"),
    "shield": ("SH", "#3498DB", "square"), "damage": ("DM", "#E74C3C", "diamond"), "heal": ("HP", "#27AE60", "round"),
    "revive": ("RV", "#F5F5F5", "square"), "default": ("SK", "#95A5A6", "round"),
}
ICON_SIZE = 96


def write(name, value):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
        json.dump(value, out, indent=1, sort_keys=False)
        out.write("\n")


def icon(label, colour, shape):
    c = Canvas(ICON_SIZE, ICON_SIZE)
    fill = hex_rgba(colour)
    m = ICON_SIZE / 2
    if shape == "diamond":
        c.polygon([(m, 2), (ICON_SIZE - 2, m), (m, ICON_SIZE - 2), (2, m)], shade(fill, 0.5))
        c.polygon([(m, 9), (ICON_SIZE - 9, m), (m, ICON_SIZE - 9), (9, m)], fill)
    elif shape == "square":
        c.rect(3, 3, ICON_SIZE - 3, ICON_SIZE - 3, shade(fill, 0.5))
        c.rect(9, 9, ICON_SIZE - 9, ICON_SIZE - 9, fill)
    else:
        c.circle(m, m, ICON_SIZE * 0.47, shade(fill, 0.5))
        c.circle(m, m, ICON_SIZE * 0.40, fill)
    text = (40, 40, 40, 255) if colour in ("#F5F5F5", "#F1C40F") else (255, 255, 255, 255)
    c.text(m, m, label, 5, text)
    return c


def skill_view():
    root = "P_SkillView"
    ic = root + "/Canvas/Icon"
    return {"root": obj(root, [{"type": "SkillView", "skillIcon": ic, "skillIconDelay": 0.3, "waitForIconAnimation": False,
                                "projectileDelay": 1, "skillCompletionDelay": 1, "releaseDelay": 2}], [
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 13}], [
            obj("Icon", [rect(size=(120, 120), pivot=(0.5, 0)), image("battle/skills/icon_default", raycast=False),
                         {"type": "WorldUIComp", "scaleAlwaysOne": False, "setCanvasDestination": True},
                         {"type": "UIAnimationPlayer", "animationLifetime": 0.25, "animations": [ic]},
                         {"type": "UIAnimationScale", "scaleOverLifetime": "battle/skills/pop"},
                         {"type": "SkillIcon", "skillImage": ic, "worldUIComp": ic, "uiAnimationPlayer": ic}]),
        ]),
    ])}


def projectile():
    root = "P_Projectile_Bullet"
    return {"root": {"name": root, "components": [{"type": "ProjectileComponent", "m_VisualObject": root + "/Visual", "m_Speed": 1}],
                     "children": [{"name": "Visual", "active": False, "transform": {"scale": [0.22, 0.22, 0.6]}, "components": [
                         {"type": "MeshFilter", "sharedMesh": "battle/skills/bullet"},
                         {"type": "MeshRenderer", "m_Materials": ["battle/skills/bullet"]}]}]}}


def effect(kind, colour):
    root = "VFX_" + kind
    return {"root": {"name": root, "components": [
        {"type": "ParticleSystem", "main": {"duration": 0.5, "loop": False, "startLifetime": 0.6, "startSpeed": 2.5,
                                            "startSize": 0.25, "startColor": colour, "maxParticles": 40,
                                            "gravityModifier": -0.2, "playOnAwake": False},
         "emission": {"rateOverTime": 30, "burstCount": 14}}]}}


def catalogue():
    sprites = {}
    for kind in EFFECTS:
        sprites["battle/skills/icon_" + kind] = {"width": ICON_SIZE, "height": ICON_SIZE, "file": "png/icon_" + kind + ".png"}
    templates = {"battle/skills/P_SkillView": "P_SkillView.template.json",
                 "battle/skills/P_Projectile_Bullet": "P_Projectile_Bullet.template.json"}
    for kind in EFFECTS:
        templates["battle/skills/VFX_" + kind] = "VFX_" + kind + ".template.json"
    return {"sprites": sprites,
            "meshes": {"battle/skills/bullet": {"primitive": "sphere", "radius": 0.5, "longitude": 12, "latitude": 8}},
            "materials": {"battle/skills/bullet": {"shader": "Unlit/Color", "colors": {"_Color": "#FFD54A"}}},
            "curves": {"battle/skills/pop": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 4},
                                                      {"time": 0.7, "value": 1.15, "inTangent": 0, "outTangent": 0},
                                                      {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}},
            "templates": templates}


def main():
    os.makedirs(os.path.join(OUT, "png"), exist_ok=True)
    for kind, (label, colour, shape) in EFFECTS.items():
        icon(label, colour, shape).save(os.path.join(OUT, "png", "icon_" + kind + ".png"))
    write("catalogue.json", catalogue())
    write("P_SkillView.template.json", skill_view())
    write("P_Projectile_Bullet.template.json", projectile())
    for kind, (_, colour, _) in EFFECTS.items():
        write("VFX_" + kind + ".template.json", effect(kind, colour))


if __name__ == "__main__":
    main()
