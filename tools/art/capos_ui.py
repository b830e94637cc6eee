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
# The skills' look (tools/art/skills_art.py): an icon and effect particles per effect type.
SKILL_KINDS = ["stun", "atkBuff", "hpBuff", "atkAndHpBuff", "debuff", "shield", "damage", "heal", "revive"]
EFFECT_ICONS = {kind: "battle/skills/icon_" + kind for kind in SKILL_KINDS}


def writer(folder):
    """The writer of JSON files into the folder, as the content keeps them."""
    def write_json(name, value):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
            json.dump(value, out, indent=1, sort_keys=False)
            out.write("\n")
    return write_json


write = writer(OUT)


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


def button(target):
    return {"type": "Button", "m_TargetGraphic": target}


def portrait(root, name, pos=(0, 0), size=(200, 240), active=True):
    """A capo portrait (CapoIconComponent) named `name` at `root`/`name`."""
    p = root + "/" + name
    w, h = size
    comps = [rect(pos=pos, size=size), image("ui/capos/back_any", "#4A4A5A"), button(p),
             {"type": "CapoIconComponent", "btnOnClickCapo": p, "imageBackgroundRarity": p, "imageCapoIcon": p + "/Art",
              "imageWeapon": p + "/Weapon", "txLvl": p + "/Level/Caption", "txCapoLvl": p + "/Level/Number",
              "txShardAmount": p + "/Amount", "objectTxLocked": p + "/LockedText", "objectImgLock": p + "/Lock",
              "objectExtraInfo": p + "/Upgrade", "objectCapoLevel": p + "/Level", "iconNotification": p + "/Restore",
              "dead": p + "/Dead", "dimmerCapoDead": p + "/Dead", "capoEnergyView": p + "/Energy"}]
    children = [
        obj("Art", [rect(pos=(0, 10), size=(w - 30, w - 30)), image("ui/capos/loading", "#808080", raycast=False)]),
        obj("Weapon", [rect(pos=(-w / 2 + 28, h / 2 - 28), size=(44, 44)), image("ui/capos/weapon_fist", "#FFE9A8", raycast=False)]),
        obj("Level", [rect(pos=(0, -h / 2 + 26), size=(w, 44))], [
            obj("Caption", [rect(pos=(-30, 0), size=(70, 40))] + text("Lvl", 24, "#FFE9A8", key="Txt_Lvl")),
            obj("Number", [rect(pos=(34, 0), size=(70, 40))] + text("01", 28)),
        ]),
        obj("Energy", [rect(pos=(w / 2 - 28, h / 2 - 28), size=(48, 48)),
                       {"type": "CapoEnergyView", "m_RootObject": p + "/Energy", "m_Energy_Full": p + "/Energy/Full",
                        "m_Energy_Empty": p + "/Energy/Empty", "m_TxtEnergy": p + "/Energy/Count"}], [
            obj("Full", [rect(size=(48, 48)), image("art/ui/energy", "#FFD23F", raycast=False)]),
            obj("Empty", [rect(size=(48, 48)), image("art/ui/energy", "#5A5A66", raycast=False)], active=False),
            obj("Count", [rect(size=(48, 48))] + text("4", 26, "#1B1B1B")),
        ]),
        obj("Upgrade", [rect(pos=(w / 2 - 26, -h / 2 + 70), size=(40, 40)), image("ui/capos/mark", "#3CB043", raycast=False)],
            active=False),
        obj("Restore", [rect(pos=(-w / 2 + 26, -h / 2 + 70), size=(40, 40)), image("ui/capos/mark", "#E74C3C", raycast=False)],
            active=False),
        obj("Dead", [rect(size=(w, h)), image("ui/capos/back_any", "#00000099", raycast=False)], active=False),
        obj("Lock", [rect(pos=(0, 16), size=(90, 90)), image("art/ui/lock", "#C8C8D0", raycast=False)], active=False),
        obj("LockedText", [rect(pos=(0, -h / 2 + 26), size=(w, 40))] + text("Locked", 24, "#C8C8D0", key="Txt_Locked"),
            active=False),
        obj("Amount", [rect(pos=(0, -h / 2 - 24), size=(w, 40))] + text("", 26)),
    ]
    return obj(name, comps, children, active)


def collection():
    root = "Collection"
    win = root + "/Canvas/Window"
    content = win + "/Content"
    grid = content + "/Scroll/Viewport/Grid"
    return {"root": obj(root, [{"type": "CapoCollectionController", "capoCollectionUI": win}], [
        # Over the board's HUD, profile and settings; the menu bar below the window stays in sight.
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 22}], [
            obj("Window", [rect((0, 0), (1, 1), (0, 90), (0, -180)), {"type": "UIAnimationPlayer", "animationLifetime": 0.3},
                           {"type": "CapoCollectionUI", "animationPlayer": win, "capoIconTemplate": grid + "/Portrait",
                            "layoutGroupForCapoIcons": grid, "scroll": content + "/Scroll"}], [
              obj("Content", [fill(), {"type": "UIAnimationEnableDisable", "stateCurve": "ui/capos/shown"}], [
                obj("Back", [fill(), image("ui/capos/panel", "#1A1426F2")]),
                obj("Title", [rect((0, 1), (1, 1), (0, -70), (0, 100), (0.5, 1))] + text("CAPOS", 60, "#FFE9A8", key="Menu_Capos")),
                obj("Scroll", [rect((0, 0), (1, 1), (0, -60), (-40, -200)), image("ui/capos/panel", "#00000000"),
                               {"type": "ScrollRect", "m_Content": grid, "m_Viewport": content + "/Scroll/Viewport",
                                "m_Horizontal": False, "m_Vertical": True}], [
                    obj("Viewport", [fill(), {"type": "RectMask2D"}], [
                        obj("Grid", [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                                     {"type": "GridLayoutGroup", "m_CellSize": [220, 260], "m_Spacing": [26, 34],
                                      "m_Padding": {"left": 20, "right": 20, "top": 30, "bottom": 30},
                                      "m_ChildAlignment": "UpperCenter", "m_Constraint": "FixedColumnCount", "m_ConstraintCount": 4},
                                     {"type": "ContentSizeFitter", "m_VerticalFit": "PreferredSize"}], [
                            portrait(grid, "Portrait", size=(220, 260), active=False),
                        ]),
                    ]),
                ]),
              ]),
            ], active=True),
        ]),
    ])}


def skill_row(base, name, y):
    p = base + "/" + name
    return obj(name, [rect(pos=(0, y), size=(860, 130)), image("ui/capos/panel", "#2A2238")], [
        obj("Icon", [rect(pos=(-360, 0), size=(100, 100)), image("art/ui/shield", raycast=False)]),
        obj("Lock", [rect(pos=(-360, 0), size=(60, 60)), image("art/ui/lock", "#C8C8D0", raycast=False)], active=False),
        obj("Title", [rect(pos=(-40, 20), size=(520, 50))] + text("Skill", 32, align="MiddleLeft")),
        obj("Unlock", [rect(pos=(-40, -28), size=(520, 44))] + text("Lvl 1", 26, "#FFE9A8", align="MiddleLeft")),
        obj("Info", [rect(pos=(360, 0), size=(90, 90)), image("ui/capos/mark", "#4C86FF"), button(p + "/Info")], [
            obj("Text", [rect(size=(90, 90))] + text("i", 44)),
        ]),
        obj("Particles", [rect(size=(0, 0)), {"type": "ParticleSystem", "main": {"duration": 0.8, "loop": False, "startLifetime": 0.7,
                                                                                   "startSpeed": 80, "maxParticles": 24, "playOnAwake": False,
                                                                                   "startColor": "#FFE9A8", "startSize": 14},
                                               "emission": {"rateOverTime": 30, "burstCount": 0}},
                             {"type": "UIParticle"}, {"type": "UIParticlesImage", "particle": p + "/Particles"}]),
    ])


def bar(base, name, pos, size, colour):
    p = base + "/" + name
    return obj(name, [rect(pos=pos, size=size), image("ui/capos/panel", "#0E0B16"),
                      {"type": "ProgressBar", "img_progressValue": p + "/Fill", "txt_progressValue": p + "/Value",
                       "txt_separator": p + "/Separator", "txt_totalValue": p + "/Total"}], [
        obj("Fill", [fill(), {"type": "Image", "m_Sprite": "ui/capos/bar", "m_Color": colour, "m_Type": "Filled",
                              "m_FillMethod": "Horizontal", "m_FillAmount": 0, "m_RaycastTarget": False}]),
        obj("Value", [rect(pos=(-50, 0), size=(80, size[1]))] + text("0", 26, align="MiddleRight")),
        obj("Separator", [rect(pos=(0, 0), size=(20, size[1]))] + text("/", 26)),
        obj("Total", [rect(pos=(50, 0), size=(80, size[1]))] + text("0", 26, align="MiddleLeft")),
    ])


def buttoncomp(base, name, pos, size, colour, caption, key=None):
    p = base + "/" + name
    return obj(name, [rect(pos=pos, size=size), image("ui/capos/button", colour), button(p),
                      {"type": "ButtonComp", "button": p, "imgViewEnable": p + "/Enabled", "txtAmount": p + "/Amount",
                       "iconCurrentType": p + "/Currency"}], [
        obj("Enabled", [rect(size=(0, 0))]),
        obj("Caption", [rect(pos=(0, 24), size=(size[0], 40))] + text(caption, 26, key=key)),
        obj("Currency", [rect(pos=(-50, -22), size=(40, 40)), image("art/ui/sc", raycast=False)]),
        obj("Amount", [rect(pos=(20, -22), size=(140, 40))] + text("0", 28)),
    ])


def detail():
    root = "Detail"
    pop = root + "/Canvas/PopUp"
    panel = pop + "/Content/Panel"
    info = panel + "/Info"
    combat = panel + "/Combat"
    upgrade = panel + "/Upgrade"
    energy = panel + "/Energy"
    skill = root + "/Canvas/SkillInfo"
    role_sprites = {r: "ui/capos/back_" + r for r in ["strategist", "fighter", "assassin", "troublemaker"]}
    return {"root": obj(root, [{"type": "CapoManagementController", "capoManagementUI": pop}], [
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 25}], [
            obj("PopUp", [fill(), {"type": "UIAnimationPlayer", "animationLifetime": 0.25},
                          {"type": "CapoManagementPopup", "useQueueOnOpen": False, "animationPlayer": pop,
                           "dimmer": pop + "/Content/Dimmer",
                           "panelCapoInfo": info, "panelCombatInfo": combat, "panelUpgradeInfo": upgrade,
                           "panelRestoreCapo": panel + "/Restore", "panelBuyCapoDailyOffer": panel + "/DailyOffer",
                           "moduleEnergy": energy, "popUpSkillInfo": skill, "btnClose": panel + "/Close",
                           "btnNextCapo": panel + "/Next", "btnPrevCapo": panel + "/Prev"}], [
              obj("Content", [fill(), {"type": "UIAnimationEnableDisable", "stateCurve": "ui/capos/shown"}], [
                obj("Dimmer", [fill(), image("ui/capos/panel", "#000000B0")]),
                obj("Panel", [rect(size=(960, 1640)), image("ui/capos/panel", "#1A1426")], [
                    obj("Info", [rect(pos=(0, 470), size=(900, 620)),
                                 {"type": "CapoManagmentUI_CapoInfo", "imgFullBody": info + "/Picture", "imgShadow": info + "/Shadow",
                                  "imgRarityBackground": info + "/RoleBack", "imgRoleIcon": info + "/RoleIcon",
                                  "txtName": info + "/Name", "txtRarity": info + "/Rarity", "txtLevel": info + "/Level",
                                  "txtRole": info + "/Role", "RoleSprite": role_sprites, "roleIcon": role_sprites}], [
                        obj("RoleBack", [rect(pos=(-200, 0), size=(440, 600)), image("ui/capos/back_any", "#4A4A5A40", raycast=False)]),
                        obj("Shadow", [rect(pos=(-190, -10), size=(192, 288)), image("ui/capos/loading", "#00000080", raycast=False)]),
                        obj("Picture", [rect(pos=(-200, 0), size=(192, 288)), image("ui/capos/loading", "#808080", raycast=False)]),
                        obj("Name", [rect(pos=(220, 200), size=(440, 70))] + text("CAPO", 44, "#FFE9A8")),
                        obj("Rarity", [rect(pos=(220, 130), size=(440, 50))] + text("Rare", 32)),
                        obj("Role", [rect(pos=(220, 70), size=(440, 50))] + text("Role", 30)),
                        obj("Level", [rect(pos=(220, 0), size=(440, 60))] + text("Lvl  1", 40)),
                        obj("RoleIcon", [rect(pos=(220, -90), size=(80, 80)), image("ui/capos/weapon_fist", "#FFE9A8", raycast=False)]),
                    ]),
                    obj("Combat", [rect(pos=(0, 40), size=(900, 420)),
                                   {"type": "CapoManagmentUI_CombatInfo", "txtHealth": combat + "/Health", "txtAttack": combat + "/Attack",
                                    "roleSkill": {"icon": combat + "/Role/Icon", "lockObject": combat + "/Role/Lock",
                                                  "title": combat + "/Role/Title", "unlockLevel": combat + "/Role/Unlock",
                                                  "infoButton": combat + "/Role/Info", "particles": combat + "/Role/Particles"},
                                    "weaponSkill": {"icon": combat + "/Weapon/Icon", "lockObject": combat + "/Weapon/Lock",
                                                    "title": combat + "/Weapon/Title", "unlockLevel": combat + "/Weapon/Unlock",
                                                    "infoButton": combat + "/Weapon/Info", "particles": combat + "/Weapon/Particles"}}], [
                        obj("HealthIcon", [rect(pos=(-330, 160), size=(60, 60)), image("art/ui/shield", "#E74C3C", raycast=False)]),
                        obj("Health", [rect(pos=(-180, 160), size=(220, 60))] + text("0", 40, align="MiddleLeft")),
                        obj("AttackIcon", [rect(pos=(90, 160), size=(60, 60)), image("art/ui/raid", "#F1C40F", raycast=False)]),
                        obj("Attack", [rect(pos=(240, 160), size=(220, 60))] + text("0", 40, align="MiddleLeft")),
                        skill_row(combat, "Role", 40),
                        skill_row(combat, "Weapon", -110),
                    ]),
                    obj("Energy", [rect(pos=(0, -250), size=(900, 140)),
                                   {"type": "CapoManagmentUI_EnergyModule", "txtHeader": energy + "/Header", "energyBar": energy + "/Bar",
                                    "nextEnergyBar": energy + "/Timer/Countdown", "timerContainer": energy + "/Timer"}], [
                        obj("Header", [rect(pos=(-330, 30), size=(220, 50))] + text("Energy", 30, "#FFD23F", key="Txt_Energy")),
                        bar(energy, "Bar", (100, 30), (560, 44), "#FFD23F"),
                        obj("Timer", [rect(pos=(100, -34), size=(560, 40))], [
                            obj("Countdown", [rect(size=(560, 40)),
                                              {"type": "TimerProgressBar", "uiFill": energy + "/Timer/Countdown/Fill",
                                               "uiText": energy + "/Timer/Countdown/Text"}], [
                                obj("Fill", [fill(), {"type": "Image", "m_Sprite": "ui/capos/bar", "m_Color": "#4C86FF80",
                                                      "m_Type": "Filled", "m_FillMethod": "Horizontal", "m_FillAmount": 0,
                                                      "m_RaycastTarget": False}]),
                                obj("Text", [fill(), {"type": "RichText", "m_Text": "", "m_FontSize": 26, "m_Color": "#FFFFFF",
                                                      "m_Alignment": "MiddleCenter", "m_RaycastTarget": False}]),
                            ]),
                        ]),
                    ]),
                    obj("Upgrade", [rect(pos=(0, -520), size=(900, 360)),
                                    {"type": "CapoManagmentUI_UpgradeInfo", "shardBar": upgrade + "/Shards", "costIcon": upgrade + "/Button/Currency",
                                     "btnImage": upgrade + "/Button", "btnUpgrade": upgrade + "/Button", "txtCost": upgrade + "/Button/Cost",
                                     "materialDesaturate": "ui/capos/greyed", "capoIcon": upgrade + "/Portrait",
                                     "imgArrow": upgrade + "/Arrow", "imgBar": upgrade + "/Shards/Fill",
                                     "sp_ArrowLoading": "ui/capos/arrow", "sp_ArrowFull": "ui/capos/arrow_full",
                                     "sp_ProgressLoading": "ui/capos/bar", "sp_ProgressFull": "ui/capos/bar_full",
                                     "spriteSC": "art/ui/sc", "spriteHC": "art/ui/hc", "upgradeParticles": upgrade + "/Particles"}], [
                        portrait(upgrade, "Portrait", pos=(-340, 40), size=(160, 190)),
                        bar(upgrade, "Shards", (60, 90), (520, 44), "#B45CF0"),
                        obj("Arrow", [rect(pos=(370, 90), size=(60, 60)), image("ui/capos/arrow", "#B45CF0", raycast=False)]),
                        obj("Button", [rect(pos=(60, -40), size=(420, 130)), image("ui/capos/button", "#3CB043"), button(upgrade + "/Button")], [
                            obj("Caption", [rect(pos=(0, 28), size=(420, 50))] + text("UPGRADE", 32, key="Btn_Upgrade")),
                            obj("Currency", [rect(pos=(-70, -26), size=(44, 44)), image("art/ui/sc", raycast=False)]),
                            obj("Cost", [rect(pos=(30, -26), size=(200, 50))] + text("0", 32)),
                        ]),
                        obj("Particles", [rect(size=(0, 0)), {"type": "ParticleSystem", "main": {"duration": 0.8, "loop": False,
                                                                                                   "startLifetime": 0.7, "startSpeed": 90,
                                                                                                   "maxParticles": 30, "playOnAwake": False,
                                                                                                   "startColor": "#3CB043", "startSize": 16},
                                                               "emission": {"rateOverTime": 40, "burstCount": 0}},
                                             {"type": "UIParticle"}, {"type": "UIParticlesImage", "particle": upgrade + "/Particles"}]),
                    ]),
                    obj("Restore", [rect(pos=(0, -250), size=(900, 140)),
                                    {"type": "CapoManagmentUI_RestoreCapo", "btnRestore": panel + "/Restore/Button",
                                     "txtCaption": panel + "/Restore/Button/Caption", "positionOnLocal": [300, -40],
                                     "positionOnRaid": [0, -40]}], [
                        buttoncomp(panel + "/Restore", "Button", (300, -40), (300, 110), "#E67E22", "Restore", None),
                    ]),
                    obj("DailyOffer", [rect(pos=(0, -700), size=(900, 150)),
                                       {"type": "CapoManagmentUI_DailyOffer", "btnBuy": panel + "/DailyOffer/Buy",
                                        "currencyIcons": {"sc": "art/ui/sc", "hc": "art/ui/hc"}}], [
                        buttoncomp(panel + "/DailyOffer", "Buy", (0, 0), (420, 130), "#4C86FF", "BUY", "Btn_Buy"),
                    ], active=False),
                    obj("Close", [rect(pos=(420, 760), size=(100, 100)), image("ui/capos/button", "#B03A2E"), button(panel + "/Close")], [
                        obj("X", [rect(size=(100, 100))] + text("X", 50)),
                    ]),
                    obj("Next", [rect(pos=(430, 470), size=(90, 140)), image("ui/capos/button", "#4C86FF"), button(panel + "/Next")], [
                        obj("T", [rect(size=(90, 140))] + text(">", 60)),
                    ]),
                    obj("Prev", [rect(pos=(-430, 470), size=(90, 140)), image("ui/capos/button", "#4C86FF"), button(panel + "/Prev")], [
                        obj("T", [rect(size=(90, 140))] + text("<", 60)),
                    ]),
                ]),
              ]),
            ], active=True),
            obj("SkillInfo", [fill(), {"type": "UIAnimationPlayer", "animationLifetime": 0.2},
                              {"type": "CapoManagmentUI_PopUp_SkillInfo", "useQueueOnOpen": False, "animationPlayer": skill,
                               "btnClose": skill + "/Content/Panel/Close",
                               "imgSkill": skill + "/Content/Panel/Icon", "txtTitle": skill + "/Content/Panel/Title",
                               "txtDescription": skill + "/Content/Panel/Description", "particles": skill + "/Content/Panel/Particles"}], [
              obj("Content", [fill(), {"type": "UIAnimationEnableDisable", "stateCurve": "ui/capos/shown"}], [
                obj("Dimmer", [fill(), image("ui/capos/panel", "#00000090")]),
                obj("Panel", [rect(size=(800, 700)), image("ui/capos/panel", "#2A2238")], [
                    obj("Icon", [rect(pos=(0, 180), size=(200, 200)), image("art/ui/shield", raycast=False)]),
                    obj("Title", [rect(pos=(0, 20), size=(740, 70))] + text("Skill", 40, "#FFE9A8")),
                    obj("Description", [rect(pos=(0, -120), size=(700, 200))] + text("", 28)),
                    obj("Close", [rect(pos=(0, -280), size=(300, 100)), image("ui/capos/button", "#3CB043"), button(skill + "/Content/Panel/Close")], [
                        obj("T", [rect(size=(300, 100))] + text("OK", 36)),
                    ]),
                    obj("Particles", [rect(size=(0, 0)), {"type": "ParticleSystem", "main": {"duration": 0.8, "loop": False,
                                                                                               "startLifetime": 0.7, "startSpeed": 90,
                                                                                               "maxParticles": 30, "playOnAwake": False,
                                                                                               "startColor": "#FFE9A8", "startSize": 16},
                                                           "emission": {"rateOverTime": 40, "burstCount": 0}},
                                         {"type": "UIParticle"}, {"type": "UIParticlesImage", "particle": skill + "/Content/Panel/Particles"}]),
                ]),
              ]),
            ]),
        ]),
    ])}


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
    sprites = {"ui/capos/loading": {"width": 96, "height": 96}, "ui/capos/locked": {"width": 96, "height": 96},
               "ui/capos/panel": {"width": 4, "height": 4}, "ui/capos/button": {"width": 300, "height": 110},
               "ui/capos/mark": {"width": 40, "height": 40}, "ui/capos/bar": {"width": 400, "height": 40},
               "ui/capos/bar_full": {"width": 400, "height": 40}, "ui/capos/arrow": {"width": 60, "height": 60},
               "ui/capos/arrow_full": {"width": 60, "height": 60}}
    for w in WEAPONS:
        sprites["ui/capos/weapon_" + w] = {"width": 48, "height": 48}
    for r in ["any"] + ROLES:
        sprites["ui/capos/back_" + r] = {"width": 128, "height": 128}
    skills = []
    for skill in configs["skill"]:
        kind = (skill.get("effect") or {}).get("type", "")
        known = kind in SKILL_KINDS
        skills.append({"skillId": skill["id"], "projectileType": "bullet" if kind == "damage" else "none",
                       "icon": EFFECT_ICONS.get(kind, "battle/skills/icon_default"),
                       "effectVFXPrefab": "battle/skills/VFX_" + (kind if known else "default")})
    bullet = {"type": "bullet", "prefab": "battle/skills/P_Projectile_Bullet"}
    container = {"skills": skills, "projectiles": [bullet], "defaultProjectileData": bullet,
                 "defaultSkillData": {"skillId": "", "projectileType": "none", "icon": "battle/skills/icon_default",
                                      "effectVFXPrefab": "battle/skills/VFX_default"},
                 "skillViewPrefab": "battle/skills/P_SkillView"}
    curves = {"ui/capos/shown": {"keys": [{"time": 0, "value": -1, "inTangent": 100, "outTangent": 100},
                                           {"time": 0.02, "value": 1, "inTangent": 0, "outTangent": 0},
                                           {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}
    return {"sprites": sprites, "curves": curves,
            "materials": {"ui/capos/greyed": {"shader": "UI/Grayscale", "colors": {"_Color": "#808080"}}},
            "data": {"ui/capos/SkillsContainer": {"value": container}},
            "templates": {"ui/capos/Capos": "Capos.template.json", "ui/capos/Collection": "Collection.template.json",
                          "ui/capos/Detail": "Detail.template.json"}}


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(CONFIGS, encoding="utf-8") as f:
        configs = json.load(f)
    write("catalogue.json", catalogue(configs))
    write("Capos.template.json", rig())
    write("Collection.template.json", collection())
    write("Detail.template.json", detail())


if __name__ == "__main__":
    main()
