#!/usr/bin/env python3
"""Writes the battle formation's authored screens into content/battle/formation: the formation
screen (the panel with its strip of portraits, the start, cancel and boost buttons, the drag image,
the capo bar and the tutorial's battle hooks), the combatant HUD (its stat display and HP-change
label templates, the side animations and the battle header with both sides' avatars, names, HP bars
and attack) and the header's curves.

Standard library only; deterministic. Run it after changing this file and commit what it writes:
    python3 tools/art/formation_ui.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import capos_ui  # noqa: E402  the capo portrait, the small builders and the writer

OUT = os.path.join(capos_ui.ROOT, "content", "battle", "formation")
write = capos_ui.writer(OUT)
rect, fill, image, text, obj, button = capos_ui.rect, capos_ui.fill, capos_ui.image, capos_ui.text, capos_ui.obj, capos_ui.button


def label_button(base, name, pos, size, colour, caption, key):
    p = base + "/" + name
    return obj(name, [rect((0.5, 0), pos=pos, size=size), image("ui/capos/button", colour), button(p),
                      {"type": "ButtonComp", "button": p, "txtAmount": p + "/Caption"}], [
        obj("Caption", [rect(size=(size[0] - 20, size[1] - 10))] + text(caption, 34, key=key)),
    ])


def formation():
    root = "BattleFormation"
    canvas = root + "/Canvas"
    panel = canvas + "/Panel"
    strip = panel + "/Strip"
    content = strip + "/Viewport/Content"
    portrait = capos_ui.portrait(content, "Portrait", size=(170, 204), active=False)
    p = content + "/Portrait"
    portrait["components"].append({"type": "Capo2dArenaComp", "m_CapoIcon": p, "m_BtnSelection": p,
                                   "m_IconCheckCapoInArena": p + "/InArena", "m_pointerDown": p + "/Bottom"})
    portrait["children"] += [
        obj("InArena", [rect(pos=(0, 0), size=(90, 90)), image("ui/capos/mark", "#3CB043", raycast=False)], active=False),
        obj("Bottom", [rect(pos=(0, -102), size=(10, 10))]),
    ]
    return {"root": obj(root, [{"type": "Capo2dController", "m_CapoIconDrag": canvas + "/DragImage"},
                               {"type": "BattleModifier", "m_Formation": panel}], [
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 21}], [
            obj("Panel", [rect((0, 0), (1, 0), (0, 0), (0, 470), (0.5, 0)), image("ui/capos/panel", "#1A1426E6"),
                          {"type": "UIAnimationPlayer", "animationLifetime": 0.25},
                          {"type": "BattleFormation", "animationPlayer": panel, "prefCapoIcon": p, "container": content,
                           "btnStartBattle": panel + "/Start", "btnCancelBattle": panel + "/Cancel",
                           "btnBoost": panel + "/Boost", "viewBoosted": panel + "/Boosted", "caposIconScroll": strip,
                           "m_DefaultMinAttackers": 1}], [
                obj("Title", [rect((0.5, 1), pos=(0, -34), size=(900, 50))] + text("Your team", 36, "#FFE9A8", key="Battle_User_Team")),
                obj("Strip", [rect((0, 1), (1, 1), (0, -60), (-40, 230), (0.5, 1)), image("ui/capos/panel", "#00000000"),
                              {"type": "ScrollRect", "m_Content": content, "m_Viewport": strip + "/Viewport",
                               "m_Horizontal": True, "m_Vertical": False}], [
                    obj("Viewport", [fill(), {"type": "RectMask2D"}], [
                        obj("Content", [rect((0, 0.5), (0, 0.5), (0, 0), (0, 210), (0, 0.5)),
                                        {"type": "HorizontalLayoutGroup", "m_Spacing": 18,
                                         "m_Padding": {"left": 20, "right": 20, "top": 0, "bottom": 0},
                                         "m_ChildAlignment": "MiddleLeft", "m_ChildControlWidth": False, "m_ChildControlHeight": False},
                                        {"type": "ContentSizeFitter", "m_HorizontalFit": "PreferredSize"}], [portrait]),
                    ]),
                ]),
                obj("Cancel", [rect((0.5, 0), pos=(-360, 90), size=(240, 110)), image("ui/capos/button", "#7A2E2E"), button(panel + "/Cancel")], [
                    obj("Caption", [rect(size=(220, 100))] + text("Leave", 34, key="Btn_CancelBattle")),
                ]),
                obj("Start", [rect((0.5, 0), pos=(0, 90), size=(320, 120)), image("ui/capos/button", "#3CB043"), button(panel + "/Start")], [
                    obj("Caption", [rect(size=(300, 110))] + text("Fight!", 44, key="Btn_StartBattle")),
                ]),
                label_button(panel, "Boost", (360, 90), (260, 110), "#C08A1E", "Boost", "Btn_Boost"),
                label_button(panel, "Boosted", (360, 90), (260, 110), "#5A4A1E", "Boost applied", None),
            ]),
            obj("DragImage", [rect(size=(170, 170)), image("ui/capos/loading", "#FFFFFFDD", raycast=False)], active=False),
        ]),
    ])}


def hidden(name, components, children=()):
    """An object authored off, its switch before its components as the content keeps it."""
    o = {"name": name, "layer": "UI", "active": False, "components": components}
    if children:
        o["children"] = list(children)
    return o


def label(value, size, colour, align="MiddleCenter"):
    return {"type": "Text", "m_Text": value, "m_FontSize": size, "m_Alignment": align, "m_Color": colour, "m_RaycastTarget": False}


def header_side(header, name, side):
    """One side of the battle header: avatar, team name, HP bar and attack; the enemy's mirrors the player's."""
    base = header + "/" + name
    avatar = base + "/Avatar"
    bar = base + "/HP"
    align = "MiddleLeft" if side < 0 else "MiddleRight"
    return obj(name, [rect(pos=(270 * side, -30), size=(500, 230))], [
        obj("Avatar", [rect(pos=(190 * side, 40), size=(120, 120)), image("ui/capos/back_any", "#4A4A5A", raycast=False),
                       {"type": "CapoIconComponent", "imageBackgroundRarity": avatar, "imageCapoIcon": avatar + "/Art",
                        "imageWeapon": avatar + "/Weapon", "txShardAmount": avatar + "/Amount", "showCapoLevel": False}], [
            obj("Art", [rect(size=(104, 104)), image("ui/capos/loading", raycast=False)]),
            hidden("Weapon", [rect(pos=(-44, 44), size=(32, 32)), image("ui/capos/weapon_fist", "#FFE9A8", raycast=False)]),
            obj("Amount", [rect(pos=(0, -52), size=(120, 24)), label("", 18, "#FFFFFF")]),
        ]),
        obj("TeamName", [rect(pos=(-65 * side, 85), size=(330, 44)), label("", 30, "#FFFFFF", align)]),
        obj("HP", [rect(pos=(-65 * side, 25), size=(330, 48)), image("battle/slot_fill", "#1B1B1B", raycast=False),
                   {"type": "ProgressBar", "img_progressValue": bar + "/Fill", "txt_progressValue": bar + "/Amount"}], [
            obj("Fill", [rect((0, 0), (1, 1), (0, 0), (-6, -6)),
                         {"type": "Image", "m_Sprite": "battle/slot_fill", "m_Color": "#43A047" if side < 0 else "#E53935",
                          "m_Type": "Filled", "m_FillMethod": "Horizontal", "m_FillAmount": 1, "m_RaycastTarget": False}]),
            obj("Amount", [fill(), label("0", 26, "#FFFFFF")]),
        ]),
        obj("Attack", [rect(pos=(-65 * side, -30), size=(330, 48)), label("0", 34, "#FFD54A", align),
                       {"type": "UIAnimationPlayer", "animationLifetime": 0.3},
                       {"type": "UIAnimationScale", "scaleOverLifetime": "battle/hud/pulse"}]),
    ])


def header(canvas):
    h = canvas + "/Header"
    return hidden("Header", [rect((0, 1), (1, 1), (0, 0), (0, 300), (0.5, 1)), image("ui/capos/panel", "#1A1426E6", raycast=False),
                          {"type": "UIAnimationPlayer", "animationLifetime": 0.25},
                          {"type": "UIAnimationScale", "scaleOverLifetime": "battle/hud/appear"},
                          {"type": "BattleUI", "txtBusinessName": h + "/ArenaName", "animationPlayer": h,
                           "userAvatar": h + "/User/Avatar", "enemyAvatar": h + "/Enemy/Avatar",
                           "txtUserTeamName": h + "/User/TeamName", "txtEnemyTeamName": h + "/Enemy/TeamName",
                           "progressLocal": h + "/User/HP", "progressEnemy": h + "/Enemy/HP",
                           "attackLocal": h + "/User/Attack", "attackEnemy": h + "/Enemy/Attack",
                           "animLocal": h + "/User/Attack", "animEnemy": h + "/Enemy/Attack"}], [
        obj("ArenaName", [rect((0.5, 1), pos=(0, -28), size=(900, 44)), label("", 30, "#FFE9A8")]),
        obj("Versus", [rect((0.5, 1), pos=(0, -150), size=(80, 60)), label("VS", 40, "#FF7043")]),
        header_side(h, "User", -1),
        header_side(h, "Enemy", 1),
    ])


def hud():
    root = "CombatantHUD"
    canvas = root + "/Canvas"
    return {"root": obj(root, [
        {"type": "CombatantUIManager", "m_CombatantUIPrefab": "battle/P_CombatantUI", "m_PoolCanvas": canvas + "/Pool",
         "m_AlignerTexts": canvas + "/AlignerTexts", "m_AlignerMods": canvas + "/AlignerMods"},
        {"type": "HPDeltas", "m_PrefHPDeltaInstance": "battle/P_HPDelta", "m_Container": canvas + "/Deltas"},
        {"type": "BattleAnimations"}], [
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 12}], [
            obj("Pool", [fill()]),
            obj("AlignerMods", [fill()]),
            obj("AlignerTexts", [fill()]),
            obj("Deltas", [fill()]),
            header(canvas),
        ]),
    ])}


def curve(*keys):
    """A curve of (time, value, in tangent, out tangent) keys."""
    return {"keys": [{"time": t, "value": v, "inTangent": i, "outTangent": o} for t, v, i, o in keys]}


def stat_display():
    root = "P_CombatantUI"
    home = root + "/Aligner"
    icons = home + "/Icons"
    texts = home + "/Texts"
    return {"root": obj(root, [rect(size=(200, 70)),
        {"type": "CombatantUI", "m_WorldUIComp": icons, "m_WorldUIComp_Texts": texts, "m_Aligner": home,
         "alignerIcons": icons, "alignerTxts": texts, "m_TxHP": texts + "/HP", "m_TxATK": texts + "/ATK",
         "m_IconHP": icons + "/IconHP", "m_IconATK": icons + "/IconATK",
         "sp_neutralHP": "art/ui/energy", "sp_buffHP": "art/ui/energy", "sp_debuffHP": "art/ui/energy",
         "sp_shieldHP": "art/ui/shield", "sp_neutralATK": "art/ui/raid", "sp_buffATK": "art/ui/raid",
         "sp_debuffATK": "art/ui/raid", "sp_stunATK": "art/ui/lock"}], [
        obj("Aligner", [rect(size=(200, 70))], [
            obj("Icons", [rect(size=(200, 70)), {"type": "WorldUIComp", "scaleAlwaysOne": True, "setCanvasDestination": True}], [
                obj("Back", [rect(size=(190, 64)), image("ui/capos/panel", "#000000AA", raycast=False)]),
                obj("IconHP", [rect(pos=(-72, 0), size=(36, 36)), image("art/ui/energy", raycast=False)]),
                obj("IconATK", [rect(pos=(22, 0), size=(36, 36)), image("art/ui/raid", raycast=False)]),
            ]),
            obj("Texts", [rect(size=(200, 70)), {"type": "WorldUIComp", "scaleAlwaysOne": True, "setCanvasDestination": True}], [
                obj("HP", [rect(pos=(-28, 0), size=(56, 40))] + text("0", 28, "#00FF00")),
                obj("ATK", [rect(pos=(66, 0), size=(56, 40))] + text("0", 28, "#00FF00")),
            ]),
        ]),
    ])}


def hp_delta():
    root = "P_HPDelta"
    def label(name, colour):
        return obj(name, [rect(size=(160, 60))] + text("0", 40, colour), active=False)
    return {"root": obj(root, [rect(size=(160, 60)), {"type": "UIAnimationPlayer", "animationLifetime": 0.6},
                               {"type": "HPDeltaInstance", "textDeltaPositive": root + "/Positive",
                                "textDeltaNegative": root + "/Negative", "textDeltaShield": root + "/Shield",
                                "textDeltaBuff": root + "/Buff", "textDeltaDebuff": root + "/Debuff", "animPlayer": root}], [
        label("Positive", "#3CFF5A"), label("Negative", "#FF4040"), label("Shield", "#40FFFF"),
        label("Buff", "#FF9A30"), label("Debuff", "#5A7CFF"),
    ])}


def main():
    os.makedirs(OUT, exist_ok=True)
    write("catalogue.json", {"templates": {"battle/BattleFormation": "BattleFormation.template.json",
                                           "battle/CombatantHUD": "CombatantHUD.template.json",
                                           "battle/P_CombatantUI": "P_CombatantUI.template.json",
                                           "battle/P_HPDelta": "P_HPDelta.template.json"},
                             "curves": {"battle/hud/appear": curve((0, 0, 0, 0), (0.75, 1.06, 0, 0), (1, 1, 0, 0)),
                                        "battle/hud/pulse": curve((0, 0, 0, 4), (0.7, 1.15, 0, 0), (1, 1, 0, 0))}})
    write("BattleFormation.template.json", formation())
    write("CombatantHUD.template.json", hud())
    write("P_CombatantUI.template.json", stat_display())
    write("P_HPDelta.template.json", hp_delta())


if __name__ == "__main__":
    main()
