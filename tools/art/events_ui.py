#!/usr/bin/env python3
"""Writes the live events' authored screens into content/events: the catalogue (sprites, curves) and
the events rig: the events window (information and rewards tabs, the milestone row template), the
events' pictures, and the event pop-ups (rules, premium pass, event ended).

Standard library only; deterministic. Run it after changing this file and commit what it writes:
    python3 tools/art/events_ui.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import capos_ui  # noqa: E402  the small builders of template objects


ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "events")

THEMES = {"raid_scoring_1": "#6A4FA0", "raid_scoring_2": "#2E8B57", "raid_scoring_3": "#B8860B"}
MISSIONS = {"RobBank": "art/ui/sc", "WinGateBattle": "art/ui/shield", "RollTheDice": "art/ui/dice",
            "StartVendetta": "art/ui/raid", "BurnBuilding": "art/ui/task", "KillEnemyCapos": "art/ui/shard"}


rect, fill, obj = capos_ui.rect, capos_ui.fill, capos_ui.obj


def write(name, value):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
        json.dump(value, out, indent=1, sort_keys=False, ensure_ascii=False)
        out.write("\n")


def image(sprite, colour="#FFFFFF", raycast=False, **extra):
    c = {"type": "Image", "m_Sprite": sprite, "m_Color": colour, "m_RaycastTarget": raycast}
    c.update(extra)
    return c


def text(value, size=28, colour="#FFFFFF", align="MiddleCenter", key=None, wrap=False):
    comps = [{"type": "Text", "m_Text": value, "m_FontSize": size, "m_Color": colour, "m_Alignment": align,
              "m_RaycastTarget": False}]
    if wrap:
        comps[0]["m_HorizontalOverflow"] = "Wrap"
    if key:
        comps.append({"type": "LanguageComp", "search": key, "m_TypeText": "Text"})
    return comps


def button_obj(path, name, pos, size, colour, caption, key=None, font=30, anchor=(0.5, 0.5)):
    p = path + "/" + name
    return obj(name, [rect(anchor, None, pos, size), image("art/ui/button", colour, raycast=True),
                      {"type": "Button", "m_TargetGraphic": p}], [
        obj("Label", [fill()] + text(caption, font, "#FFFFFF", key=key)),
    ])


def cell(path, name, pos, premium):
    """A reward cell (EventRewardItem) at path/name."""
    p = path + "/" + name
    frame = "#F2C14E" if premium else "#7FB3E6"
    return obj(name, [rect(pos=pos, size=(150, 150)), image("art/ui/panel", frame, raycast=True),
                      {"type": "Button", "m_TargetGraphic": p},
                      {"type": "EventRewardItem", "holderTypeRarity": p, "holderRarityOff": p + "/Off",
                       "iconLocked": p + "/Lock", "iconClaimed": p + "/Claimed", "rewardIcon": p + "/Icon",
                       "rewardAmount": p + "/Amount", "btnClaim": p}], [
        obj("Icon", [rect(pos=(0, 14), size=(86, 86)), image("art/ui/card")]),
        obj("Amount", [rect(pos=(0, -52), size=(150, 40))] + text("x 1", 26)),
        obj("Off", [rect(size=(150, 150)), image("art/ui/panel", "#000000A0")], active=False),
        obj("Lock", [rect(pos=(46, 46), size=(48, 48)), image("art/ui/lock", "#E8E8F0")], active=False),
        obj("Claimed", [rect(pos=(0, 0), size=(96, 96)), image("art/ui/shield", "#3CB043")], active=False),
    ])


def row(path):
    p = path + "/Row"
    return obj("Row", [rect((0, 1), (1, 1), (0, 0), (0, 180), (0.5, 1)),
                       {"type": "LayoutElement", "m_PreferredHeight": 180, "m_MinHeight": 180},
                       image("art/ui/panel", "#00000055"),
                       {"type": "EventRewardsStageRow", "itemPremium": p + "/Premium", "itemFree": p + "/Free",
                        "txt_stage": p + "/Stage/Number"}], [
        cell(p, "Free", (-150, 0), False),
        obj("Stage", [rect(pos=(0, 0), size=(100, 100)), image("art/ui/button", "#FFE9A8")], [
            obj("Number", [fill()] + text("1", 40, "#1B1B1B")),
        ]),
        cell(p, "Premium", (150, 0), True),
    ], active=False)


def tab(path, name, index, pos, key, content):
    p = path + "/" + name
    return obj(name, [rect(pos=pos, size=(230, 80)), image("art/ui/button", "#D8CCF0", raycast=True),
                      {"type": "Button", "m_TargetGraphic": p},
                      {"type": "TabComp", "btnTab": p, "imgViewButton": p, "spriteEnableState": "events/tabOn",
                       "spriteDisableState": "events/tabOff", "child": content, "index": index}], [
        obj("Label", [fill()] + text(key, 30, "#1B1B1B", key=key)),
    ])


def window(root):
    win = root + "/Canvas/Window"
    body = win + "/Content"
    info = body + "/Info"
    rewards = body + "/Rewards"
    scroll = rewards + "/Scroll"
    grid = scroll + "/Viewport/List"
    tabs = body + "/Tabs"
    return obj("Window", [rect((0, 0), (1, 1), (0, 90), (0, -180)), {"type": "UIAnimationPlayer", "animationLifetime": 0.3},
                          {"type": "EventsUI", "player": win, "imgBackground": body + "/Back", "imgHeaderBg": body + "/Header",
                           "txtTitle": body + "/Header/Title"}], [
        obj("Content", [fill(), {"type": "UIAnimationEnableDisable", "stateCurve": "events/shown"}], [
            obj("Back", [fill(), image("art/ui/popup", "#3A2F5C", raycast=True)]),
            obj("Header", [rect((0, 1), (1, 1), (0, 0), (0, 150), (0.5, 1)), image("events/header_raid_scoring_1", "#2A2145")], [
                obj("Title", [fill()] + text("Event", 52, "#FFE9A8")),
            ]),
            obj("Tabs", [rect((0, 1), (1, 1), (0, -150), (0, 90), (0.5, 1)),
                         {"type": "TabsController", "initialActive": 0, "tabs": [tabs + "/InfoTab", tabs + "/RewardsTab"]}], [
                tab(tabs, "InfoTab", 0, (-125, 0), "Events_Tab_Info", info),
                tab(tabs, "RewardsTab", 1, (125, 0), "Events_Tab_Rewards", rewards),
            ]),
            obj("Info", [rect((0, 0), (1, 1), (0, -120), (0, -240)),
                         {"type": "EventsInfoModule", "bodyContainer": info, "popupMoreInfo": root + "/Canvas/Rules",
                          "timerEnds": info + "/Timer", "txtContext": info + "/Context", "imgEvent": info + "/Art",
                          "btnMoreInfo": info + "/RulesButton"}], [
                obj("Art", [rect((0.5, 1), None, (0, -30), (440, 300), (0.5, 1)), image("events/main_raid_scoring_1", "#8A6FD0")]),
                obj("Context", [rect((0.5, 1), None, (0, -350), (460, 180), (0.5, 1))] + text("", 28, "#FFFFFF", wrap=True)),
                obj("Timer", [rect((0.5, 1), None, (0, -550), (460, 50), (0.5, 1)), {"type": "PromiseView", "txtTimer": info + "/Timer"}]
                    + text("--:--:--", 30, "#FFE9A8")),
                button_obj(info, "RulesButton", (0, 70), (260, 90), "#4C86FF", "Rules", "Events_Btn_Rules", anchor=(0.5, 0)),
            ]),
            obj("Rewards", [rect((0, 0), (1, 1), (0, -120), (0, -240)),
                            {"type": "EventsRewardsModule", "bodyContainer": rewards, "poolContainer": rewards + "/Pool",
                             "scrollContainer": grid, "timerEnds": rewards + "/Timer", "scrollRect": scroll,
                             "btnPremium": rewards + "/PassButton", "isPremiumOff": rewards + "/PassOwned",
                             "progressation": rewards + "/Progress", "rowTemplate": rewards + "/Pool/Row"}], [
                obj("Timer", [rect((0.5, 1), None, (0, -10), (460, 44), (0.5, 1)), {"type": "PromiseView", "txtTimer": rewards + "/Timer"}]
                    + text("--:--:--", 28, "#FFE9A8")),
                obj("Progress", [rect((0.5, 1), None, (0, -60), (440, 40), (0.5, 1)), image("art/ui/bar_back", "#202020"),
                                 {"type": "ProgressBar", "img_progressValue": rewards + "/Progress/Fill",
                                  "txt_progressValue": rewards + "/Progress/Value", "txt_separator": rewards + "/Progress/Separator",
                                  "txt_totalValue": rewards + "/Progress/Total"}], [
                    obj("Fill", [fill(), image("art/ui/bar_fill", "#3CB043", m_Type="Filled", m_FillMethod="Horizontal", m_FillAmount=0)]),
                    obj("Value", [rect(pos=(-60, 0), size=(110, 36))] + text("0", 24, align="MiddleRight")),
                    obj("Separator", [rect(size=(20, 36))] + text("/", 24)),
                    obj("Total", [rect(pos=(60, 0), size=(110, 36))] + text("0", 24, align="MiddleLeft")),
                ]),
                obj("Headers", [rect((0.5, 1), None, (0, -105), (460, 40), (0.5, 1))], [
                    obj("Free", [rect(pos=(-150, 0), size=(150, 40))] + text("Free", 26, key="Events_Header_Free")),
                    obj("Premium", [rect(pos=(150, 0), size=(150, 40))] + text("Premium", 26, "#F2C14E", key="Events_Header_Premium")),
                ]),
                obj("Scroll", [rect((0, 0), (1, 1), (0, -12.5), (-40, -245)), image("art/ui/panel", "#00000000", raycast=True),
                               {"type": "ScrollRect", "m_Content": grid, "m_Viewport": scroll + "/Viewport",
                                "m_Horizontal": False, "m_Vertical": True}], [
                    obj("Viewport", [fill(), {"type": "RectMask2D"}], [
                        obj("List", [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                                     {"type": "VerticalLayoutGroup", "m_Spacing": 14, "m_ChildForceExpandHeight": False,
                                      "m_ChildControlHeight": True, "m_ChildControlWidth": True,
                                      "m_Padding": {"left": 10, "right": 10, "top": 10, "bottom": 10}},
                                     {"type": "ContentSizeFitter", "m_VerticalFit": "PreferredSize"}]),
                    ]),
                ]),
                button_obj(rewards, "PassButton", (0, 55), (300, 80), "#E67E22", "Get the pass", "Events_Btn_BuyPass", 28, anchor=(0.5, 0)),
                obj("PassOwned", [rect((0.5, 0), None, (0, 55), (300, 70)), image("art/ui/button", "#3CB043")], [
                    obj("Label", [fill()] + text("Pass active", 28, key="Events_Pass_Owned")),
                ], active=False),
                obj("Pool", [rect(size=(500, 180))], [row(rewards + "/Pool")], active=False),
            ], active=False),
        ]),
    ])


def popup(path, name, components, children):
    p = path + "/" + name
    return obj(name, [fill(), {"type": "UIAnimationPlayer", "animationLifetime": 0.25}] + components, [
        obj("Body", [fill(), {"type": "UIAnimationEnableDisable", "stateCurve": "events/shown"}], [
            obj("Dim", [fill(), image("art/ui/panel", "#000000B0", raycast=True)]),
            obj("Panel", [rect(size=(480, 640)), image("art/ui/popup", "#2B2440", raycast=True)], children(p + "/Body/Panel")),
        ]),
    ], active=True)


def rules(path):
    def children(panel):
        lines = []
        for i in range(3):
            y = 140 - i * 120
            lines.append(obj("Mission%d" % i, [rect(pos=(0, y), size=(440, 100)), image("art/ui/panel", "#00000055")], [
                obj("Icon", [rect(pos=(-170, 0), size=(80, 80)), image("art/ui/sc")]),
                obj("Name", [rect(pos=(10, 0), size=(260, 90))] + text("", 26, align="MiddleLeft")),
                obj("Points", [rect(pos=(175, 0), size=(90, 90))] + text("+0", 30, "#FFE9A8")),
            ]))
        return [obj("Title", [rect(pos=(0, 260), size=(440, 70))] + text("How to score", 40, "#FFE9A8", key="Events_Rules_Title"))] + lines + [
            button_obj(panel, "Close", (200, 280), (70, 70), "#C0392B", "X"),
            button_obj(panel, "GotIt", (0, -250), (260, 90), "#3CB043", "Got it", "Events_Btn_GotIt")]
    p = path + "/Rules/Body/Panel"
    missions = [{"txtMission": p + "/Mission%d/Name" % i, "txtAmount": p + "/Mission%d/Points" % i,
                 "imgIcon": p + "/Mission%d/Icon" % i} for i in range(3)]
    return popup(path, "Rules", [{"type": "PopupEventInfo", "player": path + "/Rules", "missions": missions,
                                  "btnClose": p + "/Close", "btnGotit": p + "/GotIt", "nonGameplayPopup": True,
                                  "useQueueOnOpen": False}], children)


def premium(path):
    p = path + "/Premium/Body/Panel"

    def children(panel):
        buy = button_obj(panel, "Buy", (0, -220), (300, 100), "#E67E22", "", None)
        buy["children"].append(obj("Currency", [rect(pos=(-100, 0), size=(60, 60)), image("art/ui/hc")]))
        return [obj("Title", [rect(pos=(0, 240), size=(440, 80))] + text("Premium pass", 42, "#F2C14E")),
                obj("Art", [rect(pos=(0, 90), size=(200, 200)), image("art/ui/chest", "#F2C14E")]),
                obj("Flavor", [rect(pos=(0, -50), size=(400, 120))] + text("", 26, wrap=True)),
                obj("Timer", [rect(pos=(0, -130), size=(420, 44)), {"type": "PromiseView", "txtTimer": panel + "/Timer"}]
                    + text("--:--:--", 26, "#FFE9A8")),
                buy, button_obj(panel, "Close", (200, 280), (70, 70), "#C0392B", "X")]
    return popup(path, "Premium", [{"type": "EventPurchasePremiumPopUp", "player": path + "/Premium",
                                    "txtEventTitle": p + "/Title", "txtFlavorText": p + "/Flavor", "timer": p + "/Timer",
                                    "closeBtn": p + "/Close", "btnBuy": p + "/Buy", "txtPrice": p + "/Buy/Label",
                                    "imgCurrency": p + "/Buy/Currency",
                                    "currencies": [{"type": "hc", "sprite": "art/ui/hc"}, {"type": "sc", "sprite": "art/ui/sc"}],
                                    "nonGameplayPopup": True, "useQueueOnOpen": False}], children)


def results(path):
    p = path + "/Results/Body/Panel"

    def children(panel):
        return [obj("Title", [rect(pos=(0, 250), size=(440, 80))] + text("Event over", 44, "#FFE9A8")),
                obj("Avatar", [rect(pos=(0, 120), size=(150, 150)), image("art/ui/lock", "#C8C8D0")]),
                obj("Name", [rect(pos=(0, 20), size=(420, 50))] + text("", 30)),
                obj("Level", [rect(pos=(0, -25), size=(420, 40))] + text("", 26, "#FFE9A8")),
                obj("RewardsLabel", [rect(pos=(0, -75), size=(420, 44))] + text("Your last rewards", 28, key="Events_PopUp_Rewards"), active=False),
                obj("NoRewards", [rect(pos=(0, -130), size=(420, 80))] + text("No rewards left to collect", 28, key="Events_PopUp_NoRewards")),
                obj("Strip", [rect(pos=(0, -160), size=(440, 110)),
                              {"type": "HorizontalLayoutGroup", "m_Spacing": 10, "m_ChildAlignment": "MiddleCenter",
                               "m_ChildForceExpandWidth": False},
                              {"type": "RewardDataShowcase", "m_PoolParent": panel + "/Strip", "basicRewardTemplate": panel + "/Strip/Item",
                               "sprite_Dice": "art/ui/dice", "sprite_Hc": "art/ui/hc", "sprite_Sc": "art/ui/sc"}], [
                    obj("Item", [rect(size=(100, 100)), {"type": "LayoutElement", "m_PreferredWidth": 100},
                                 {"type": "RewardShowcaseItem", "icon": panel + "/Strip/Item/Icon", "amount": panel + "/Strip/Item/Amount"}], [
                        obj("Icon", [rect(pos=(0, 12), size=(70, 70)), image("art/ui/sc")]),
                        obj("Amount", [rect(pos=(0, -38), size=(100, 30))] + text("x0", 22)),
                    ], active=False),
                ]),
                button_obj(panel, "Confirm", (0, -260), (260, 90), "#3CB043", "Continue", "Btn_Continue")]
    return popup(path, "Results", [{"type": "EventResultsPopUp", "player": path + "/Results", "txt_EventTitle": p + "/Title",
                                    "txt_UserName": p + "/Name", "txt_BoardLevel": p + "/Level", "targetAvatar": p + "/Avatar",
                                    "lockedAvatar": "art/ui/lock", "showcase": p + "/Strip", "noRewardsLabel": p + "/NoRewards",
                                    "rewardsLabel": p + "/RewardsLabel", "btnConfirm": p + "/Confirm"}], children)


def rig():
    root = "Events"
    canvas = root + "/Canvas"
    themes = [{"id": t, "headerImage": "events/header_" + t, "mainImage": "events/main_" + t} for t in THEMES]
    return {"root": obj(root, [
        {"type": "EventsController", "eventsUI": canvas + "/Window", "mainModule": canvas + "/Window/Content/Info",
         "rewardsModule": canvas + "/Window/Content/Rewards", "tabsController": canvas + "/Window/Content/Tabs"},
        {"type": "EventsSpritesProvider", "iconSC": "art/ui/sc", "iconHC": "art/ui/hc", "iconDice": "art/ui/dice",
         "iconsChest": ["art/ui/chest", "art/ui/chest", "art/ui/chest"],
         "holderRewardRegular": "events/cellFree", "holderRewardRegularOff": "events/cellOff",
         "holderRewardGreat": "events/cellPremium", "holderRewardGreatOff": "events/cellOff",
         "themes": themes, "missionTypeIcon": MISSIONS},
        {"type": "EventPopupsViewController", "eventResultsPopup": canvas + "/Results", "eventPurchasePremiumPopup": canvas + "/Premium"},
    ], [
        # Over the board's HUD; the menu bar below the window stays in sight.
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 23}], [window(root), rules(canvas), premium(canvas), results(canvas)]),
    ])}


def catalogue():
    sprites = {"events/tabOn": {"width": 230, "height": 80}, "events/tabOff": {"width": 230, "height": 80},
               "events/cellFree": {"width": 150, "height": 150}, "events/cellPremium": {"width": 150, "height": 150},
               "events/cellOff": {"width": 150, "height": 150}}
    for t in THEMES:
        sprites["events/header_" + t] = {"width": 540, "height": 150}
        sprites["events/main_" + t] = {"width": 440, "height": 300}
    curves = {"events/shown": {"keys": [{"time": 0, "value": -1, "inTangent": 100, "outTangent": 100},
                                         {"time": 0.02, "value": 1, "inTangent": 0, "outTangent": 0},
                                         {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}
    return {"sprites": sprites, "curves": curves, "templates": {"events/Events": "Events.template.json"}}


def main():
    os.makedirs(OUT, exist_ok=True)
    write("catalogue.json", catalogue())
    write("Events.template.json", rig())


if __name__ == "__main__":
    main()
