#!/usr/bin/env python3
"""Writes the raid lobby into content/raid/lobby: the pop-up with its Vendetta, Random and Friends tabs,
the candidates' list (the entry template with its avatar, level, name, bank reward and gate guardians),
the empty-vendetta text, the developer's refresh, the no-energy panel and the controllers; and the
pop-up of the raids the player suffered.

Standard library only; deterministic. Run it after changing this file and commit what it writes:
    python3 tools/art/raid_lobby_ui.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import capos_ui  # noqa: E402  the capo portrait and the small builders

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "raid", "lobby")

rect, fill, image, text, obj, button = capos_ui.rect, capos_ui.fill, capos_ui.image, capos_ui.text, capos_ui.obj, capos_ui.button

# By tab: Vendetta, Random, Friends.
TAB_COLOURS = ["#8E2B2B", "#2B5E8E", "#2E7D4A"]
LIST_LOOKS = [("#3A1616", "#E07A5F"), ("#162A3A", "#5FA8E0"), ("#163A22", "#6FD08C")]


def write(name, value):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
        json.dump(value, out, indent=1, sort_keys=False)
        out.write("\n")


def tab(base, name, x, colour, caption, key):
    p = base + "/" + name
    return obj(name, [rect(pos=(x, 0), size=(250, 96)), image("ui/capos/button", "#00000000"), button(p)], [
        obj("Off", [fill(), image("ui/capos/button", "#4A4050", raycast=False)]),
        obj("On", [fill(), image("ui/capos/button", colour, raycast=False)], active=False),
        obj("Caption", [rect(size=(240, 80))] + text(caption, 32, key=key)),
    ])


def passive(o):
    """The portrait as a picture only: the entry's own button takes every press on it."""
    o["components"] = [c for c in o["components"] if c["type"] != "Button"]
    for c in o["components"]:
        c.pop("btnOnClickCapo", None)
        if c["type"] in ("Image", "Text"):
            c["m_RaycastTarget"] = False
    for child in o.get("children", []):
        passive(child)
    return o


def entry(content):
    p = content + "/Target"
    guards = p + "/Guardians"
    guardian = passive(capos_ui.portrait(guards, "Guardian", size=(84, 100), active=False))
    avatar = passive(capos_ui.portrait(p, "Avatar", pos=(-300, 0), size=(130, 156)))
    return obj("Target", [rect(size=(800, 210)), image("ui/capos/panel", "#2A2238"), button(p),
                          {"type": "LayoutElement", "m_PreferredWidth": 800, "m_PreferredHeight": 210},
                          {"type": "RaidSocial_Target", "capoIcon": p + "/Avatar", "stageId": p + "/Stage",
                           "imgHolder": p, "btnTarget": p, "txDebugUserId": p + "/UserId",
                           "txTargetLvl": p + "/Level/Value", "txTargetName": p + "/Name", "txAttack": p + "/Attack/Value",
                           "txtCoins": p + "/Coins/Value", "prefSocial": guards + "/Guardian", "container": guards,
                           "holders": ["ui/capos/panel", "ui/capos/panel", "ui/capos/panel"]}], [
        avatar,
        obj("Level", [rect(pos=(-300, -88), size=(110, 40)), image("ui/capos/button", "#FFE9A8", raycast=False)], [
            obj("Value", [rect(size=(100, 36))] + text("01", 28, "#2B1B1B")),
        ]),
        obj("Name", [rect(pos=(-20, 66), size=(400, 50))] + text("", 34, "#FFFFFF", align="MiddleLeft")),
        obj("UserId", [rect(pos=(-20, 30), size=(400, 26))] + text("", 18, "#B8B0C8", align="MiddleLeft")),
        obj("Stage", [rect(pos=(330, 80), size=(80, 30))] + text("", 20, "#B8B0C8")),
        obj("Coins", [rect(pos=(290, 20), size=(180, 50)), image("ui/capos/button", "#3A2E55", raycast=False)], [
            obj("Value", [rect(size=(170, 46))] + text("0", 30, "#FFE9A8")),
        ]),
        obj("Attack", [rect(pos=(290, -50), size=(180, 50)), image("ui/capos/button", "#552E2E", raycast=False)], [
            obj("Caption", [rect(pos=(0, 34), size=(170, 24))] + text("Guardians", 18, "#FFFFFF", key="Txt_Guardians_Header")),
            obj("Value", [rect(size=(170, 46))] + text("0", 30, "#FFFFFF")),
        ]),
        obj("Guardians", [rect(pos=(-30, -45), size=(420, 104)),
                          {"type": "HorizontalLayoutGroup", "m_Spacing": 6, "m_ChildAlignment": "MiddleLeft",
                           "m_ChildControlWidth": False, "m_ChildControlHeight": False}], [guardian]),
    ], active=False)


def lobby():
    root = "RaidLobby"
    canvas = root + "/Canvas"
    pop = canvas + "/Lobby"
    panel = pop + "/Panel"
    tabs = panel + "/Tabs"
    lst = panel + "/List"
    scroll = lst + "/Scroll"
    content = scroll + "/Viewport/Content"
    noenergy = pop + "/NoEnergy"
    looks = [{"background": "ui/capos/panel", "bgColor": bg, "handleColor": handle} for bg, handle in LIST_LOOKS]
    return {"root": obj(root, [{"type": "RaidSocialController", "raidSocialUI": pop}, {"type": "RaidPassController"}], [
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 30}], [
            obj("Lobby", [fill(),
                          {"type": "RaidSocialUI", "backgroundRaycastBlocker": pop + "/Blocker", "lobbyPanel": panel,
                           "notEnergyPanel": noenergy, "btnVendetta": tabs + "/Vendetta", "btnRandom": tabs + "/Random",
                           "btnFriends": tabs + "/Friends", "btnClose": panel + "/Close", "prefTargetPlayer": content + "/Target",
                           "container": content, "goTextNotTagetsVendetta": lst + "/NoVendetta",
                           "imgVendettaOn": tabs + "/Vendetta/On", "imgVendettaOff": tabs + "/Vendetta/Off",
                           "imgRandomOn": tabs + "/Random/On", "imgRandomOff": tabs + "/Random/Off",
                           "imgFriendsOn": tabs + "/Friends/On", "imgFriendsOff": tabs + "/Friends/Off",
                           "btnDebugRefreshList": panel + "/Refresh", "scrollBackground": lst + "/ScrollBack",
                           "scrollBar": lst + "/ScrollBack/Handle", "listBackground": lst, "scrollbarSprites": looks,
                           "btnClosePopupNotEnergy": noenergy + "/Close", "deployPriority": "High", "Context": "board"}], [
                obj("Blocker", [fill(), image("ui/popups/dim", "#00000099")], active=False),
                obj("Panel", [rect(pos=(0, 40), size=(900, 1400)), image("ui/popups/windowBack", "#F0D9A0")], [
                    obj("Title", [rect((0.5, 1), pos=(0, -60), size=(800, 70))] + text("Raid", 52, "#3A1E10", key="Tab_Raid")),
                    obj("Tabs", [rect((0.5, 1), pos=(0, -160), size=(800, 100))], [
                        tab(tabs, "Vendetta", -265, TAB_COLOURS[0], "Vendetta", "Txt_Lobby_Vendetta"),
                        tab(tabs, "Random", 0, TAB_COLOURS[1], "Random", "Txt_Lobby_Random"),
                        tab(tabs, "Friends", 265, TAB_COLOURS[2], "Friends", "Txt_Lobby_Friends"),
                    ]),
                    obj("List", [rect(pos=(0, -60), size=(840, 1040)), image("ui/capos/panel", LIST_LOOKS[1][0])], [
                        obj("Scroll", [rect(pos=(-10, 0), size=(810, 1020)), image("ui/capos/panel", "#00000000"),
                                       {"type": "ScrollRect", "m_Content": content, "m_Viewport": scroll + "/Viewport",
                                        "m_Horizontal": False, "m_Vertical": True}], [
                            obj("Viewport", [fill(), {"type": "RectMask2D"}], [
                                obj("Content", [rect((0.5, 1), (0.5, 1), (0, 0), (800, 0), (0.5, 1)),
                                                {"type": "VerticalLayoutGroup", "m_Spacing": 12,
                                                 "m_Padding": {"left": 0, "right": 0, "top": 10, "bottom": 10},
                                                 "m_ChildAlignment": "UpperCenter", "m_ChildControlWidth": False,
                                                 "m_ChildControlHeight": False},
                                                {"type": "ContentSizeFitter", "m_VerticalFit": "PreferredSize"}], [entry(content)]),
                            ]),
                        ]),
                        obj("ScrollBack", [rect(pos=(405, 0), size=(14, 1000)), image("ui/capos/panel", LIST_LOOKS[1][0], raycast=False)], [
                            obj("Handle", [rect((0.5, 1), pos=(0, -60), size=(14, 120)),
                                           image("ui/capos/panel", LIST_LOOKS[1][1], raycast=False)]),
                        ]),
                        obj("NoVendetta", [rect(size=(760, 200))]
                            + text("No one has raided you yet.", 36, "#FFFFFF", key="Txt_Lobby_NoVendetta"), active=False),
                    ]),
                    obj("Close", [rect((0.5, 0), pos=(0, 70), size=(300, 100)), image("ui/capos/button", "#7A2E2E"),
                                  button(panel + "/Close")], [
                        obj("Caption", [rect(size=(280, 90))] + text("Close", 36, key="Btn_Close")),
                    ]),
                    obj("Refresh", [rect((1, 0), pos=(-90, 70), size=(140, 80)), image("ui/capos/button", "#555555"),
                                    button(panel + "/Refresh")], [
                        obj("Caption", [rect(size=(130, 70))] + text("Refresh", 24)),
                    ]),
                ], active=False),
                obj("NoEnergy", [rect(pos=(0, 40), size=(820, 560)), image("ui/popups/windowBack", "#F0D9A0")], [
                    obj("Message", [rect(pos=(0, 80), size=(740, 240))]
                        + text("Your capos have no energy left. Come back when they have rested.", 36, "#2B1B1B",
                               key="Txt_Lobby_NoEnergy")),
                    obj("Close", [rect((0.5, 0), pos=(0, 80), size=(300, 100)), image("ui/capos/button", "#7A2E2E"),
                                  button(noenergy + "/Close")], [
                        obj("Caption", [rect(size=(280, 90))] + text("Close", 36, key="Btn_Close")),
                    ]),
                ], active=False),
            ]),
        ]),
    ])}


def row(base, name, y, caption, key):
    return obj(name, [rect(pos=(0, y), size=(720, 80)), image("ui/capos/panel", "#2A2238", raycast=False)], [
        obj("Caption", [rect(pos=(-120, 0), size=(440, 70))] + text(caption, 32, "#FFFFFF", align="MiddleLeft", key=key)),
        obj("Value", [rect(pos=(250, 0), size=(180, 70))] + text("0 / 0", 34, "#FFE9A8")),
    ])


def raided():
    root = "Raided"
    pop = root + "/Canvas/Raided"
    panel = pop + "/Panel"
    return {"root": obj(root, [{"type": "RaidedNotifications", "uiRaided": pop}], [
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 31}], [
            obj("Raided", [fill(),
                           {"type": "PopupHasBeenRaided", "backgroundRaycastBlocker": pop + "/Blocker", "panel": panel,
                            "txtHousesDestroyed": panel + "/Houses/Value", "txtBusinessTaken": panel + "/Businesses/Value",
                            "txtBankDestroyed": panel + "/Bank/Value", "txtTricksters": panel + "/Tricksters/Value",
                            "btnConfirm": panel + "/Confirm", "deployPriority": "High", "Context": "board"}], [
                obj("Blocker", [fill(), image("ui/popups/dim", "#00000099")], active=False),
                obj("Panel", [rect(pos=(0, 40), size=(820, 760)), image("ui/popups/windowBack", "#F0D9A0")], [
                    obj("Title", [rect((0.5, 1), pos=(0, -70), size=(760, 80))]
                        + text("You were raided!", 50, "#3A1E10", key="Txt_Raided_Title")),
                    row(panel, "Houses", 170, "Houses destroyed", "Txt_Raided_Houses"),
                    row(panel, "Businesses", 75, "Businesses taken", "Txt_Raided_Businesses"),
                    row(panel, "Bank", -20, "Bank destroyed", "Txt_Raided_Bank"),
                    row(panel, "Tricksters", -115, "Tricksters spent", "Txt_Raided_Tricksters"),
                    obj("Confirm", [rect((0.5, 0), pos=(0, 80), size=(320, 110)), image("ui/capos/button", "#3CB043"),
                                    button(panel + "/Confirm")], [
                        obj("Caption", [rect(size=(300, 100))] + text("Continue", 38, key="Btn_Continue")),
                    ]),
                ], active=False),
            ]),
        ]),
    ])}


def main():
    os.makedirs(OUT, exist_ok=True)
    write("catalogue.json", {"templates": {"raid/RaidLobby": "RaidLobby.template.json", "raid/Raided": "Raided.template.json"}})
    write("RaidLobby.template.json", lobby())
    write("Raided.template.json", raided())


if __name__ == "__main__":
    main()
