#!/usr/bin/env python3
"""Writes the guardians screen into content/raid/defense: the window over the bank's or the gate's
arena (header with the guardians' combat power, the capo bar, the close and apply buttons), the
confirmation of capos that already guard the other place, the drag image and the controllers.

Standard library only; deterministic. Run it after changing this file and commit what it writes:
    python3 tools/art/defense_ui.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import capos_ui  # noqa: E402  the capo portrait, the small builders and the writer

OUT = os.path.join(capos_ui.ROOT, "content", "raid", "defense")
write = capos_ui.writer(OUT)
rect, fill, image, text, obj, button = capos_ui.rect, capos_ui.fill, capos_ui.image, capos_ui.text, capos_ui.obj, capos_ui.button


def shown():
    return [{"type": "UIAnimationEnableDisable", "stateCurve": "ui/popups/shown"},
            {"type": "UIAnimationScale", "scaleOverLifetime": "ui/popups/rise"}]


def labelled(base, name, pos, size, colour, caption, key, anchor=(0.5, 0)):
    p = base + "/" + name
    return obj(name, [rect(anchor, pos=pos, size=size), image("ui/capos/button", colour), button(p)], [
        obj("Caption", [rect(size=(size[0] - 20, size[1] - 10))] + text(caption, 36, key=key)),
    ])


def guardians():
    root = "GuardiansManagement"
    canvas = root + "/Canvas"
    window = canvas + "/Window"
    top = window + "/Top"
    bottom = window + "/Bottom"
    strip = bottom + "/Strip"
    content = strip + "/Viewport/Content"
    portrait = capos_ui.portrait(content, "Portrait", size=(170, 204), active=False)
    p = content + "/Portrait"
    portrait["components"].append({"type": "Capo2dArenaComp", "m_CapoIcon": p, "m_BtnSelection": p,
                                   "m_IconCheckCapoInArena": p + "/InArena", "m_pointerDown": p + "/Bottom",
                                   "m_ContainerIconsAlreadyManager": p + "/Busy", "m_Working": p + "/Busy/Working"})
    portrait["children"] += [
        obj("InArena", [rect(pos=(0, 0), size=(90, 90)), image("ui/capos/mark", "#3CB043", raycast=False)], active=False),
        obj("Busy", [rect(pos=(0, 60), size=(160, 40))], [
            obj("Working", [rect(size=(160, 40)), image("ui/capos/button", "#C0392BDD", raycast=False)], [
                obj("Label", [rect(size=(150, 36))] + text("Guardian", 22, key="Txt_Guardians_Header")),
            ]),
        ], active=False),
        obj("Bottom", [rect(pos=(0, -102), size=(10, 10))]),
    ]
    confirm = canvas + "/Confirm"
    cpanel = confirm + "/Panel"
    icons = cpanel + "/Icons"
    slot = capos_ui.portrait(icons, "Portrait", size=(150, 180), active=False)
    return {"root": obj(root, [
        {"type": "DefenseController", "defenseManagerUI": window},
        {"type": "GateController"},
        {"type": "Capo2dController", "m_CapoIconDrag": canvas + "/DragImage"}], [
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 21}], [
            obj("Window", [fill(), {"type": "UIAnimationPlayer", "animationLifetime": 0.25},
                           {"type": "DefenseManagerUI", "player": window, "prefCapoIcon": p, "m_PopupConfirm": confirm,
                            "container": content, "scroll": strip, "txPower": top + "/Power/Value",
                            "btnClose": bottom + "/Close", "btnContinue": bottom + "/Apply",
                            "txBtnContinue": bottom + "/Apply/Caption", "txBtnReturn": bottom + "/Close/Caption",
                            "txGuardiansHeader": top + "/Header", "txGuardiansDescription": top + "/Description",
                            "m_Bar": root}], [
                obj("Top", [rect((0, 1), (1, 1), (0, 0), (0, 300), (0.5, 1)), image("ui/capos/panel", "#1A1426E6")] + shown(), [
                    obj("Header", [rect((0.5, 1), pos=(0, -50), size=(900, 70))] + text("Guardians", 52, "#FFE9A8", key="Txt_Guardians_Header")),
                    obj("Description", [rect((0.5, 1), pos=(0, -125), size=(960, 70))]
                        + text("Place your capos to guard the bank and the gate.", 30, "#FFFFFF", key="Txt_Guardians_Desc")),
                    obj("Power", [rect((0.5, 1), pos=(0, -215), size=(600, 80)), image("ui/capos/button", "#3A2E55")], [
                        obj("Caption", [rect(pos=(-110, 0), size=(360, 70))] + text("Combat power", 32, "#FFE9A8", key="Txt_Guardians_Power")),
                        obj("Value", [rect(pos=(190, 0), size=(180, 70))] + text("0", 44, "#FFFFFF")),
                    ]),
                ]),
                obj("Bottom", [rect((0, 0), (1, 0), (0, 0), (0, 470), (0.5, 0)), image("ui/capos/panel", "#1A1426E6")] + shown(), [
                    obj("Strip", [rect((0, 1), (1, 1), (0, -30), (-40, 230), (0.5, 1)), image("ui/capos/panel", "#00000000"),
                                  {"type": "ScrollRect", "m_Content": content, "m_Viewport": strip + "/Viewport",
                                   "m_Horizontal": True, "m_Vertical": False}], [
                        obj("Viewport", [fill(), {"type": "RectMask2D"}], [
                            obj("Content", [rect((0, 0.5), (0, 0.5), (0, 0), (0, 210), (0, 0.5)),
                                            {"type": "HorizontalLayoutGroup", "m_Spacing": 18,
                                             "m_Padding": {"left": 20, "right": 20, "top": 0, "bottom": 0},
                                             "m_ChildAlignment": "MiddleLeft", "m_ChildControlWidth": False,
                                             "m_ChildControlHeight": False},
                                            {"type": "ContentSizeFitter", "m_HorizontalFit": "PreferredSize"}], [portrait]),
                        ]),
                    ]),
                    labelled(bottom, "Close", (-230, 100), (300, 120), "#7A2E2E", "Return", "Btn_Return"),
                    labelled(bottom, "Apply", (230, 100), (300, 120), "#3CB043", "Apply", "Btn_Apply"),
                ]),
            ]),
            obj("Confirm", [fill(), {"type": "UIAnimationPlayer", "animationLifetime": 0.25},
                            {"type": "BusinessManager_PopupConfirm", "m_AnimPlayer": confirm, "m_PrefCapoIcon": icons + "/Portrait",
                             "m_ContainerIcons": icons, "m_BtnConfirm": cpanel + "/Confirm", "m_BtnClose": cpanel + "/Back"}], [
                obj("Panel", [rect(size=(900, 700)), image("ui/popups/windowBack", "#F0D9A0")] + shown(), [
                    obj("Blocker", [rect(size=(4000, 4000)), image("ui/popups/dim", "#00000099")]),
                    obj("Frame", [rect(size=(900, 700)), image("ui/popups/windowBack", "#F0D9A0")]),
                    obj("Message", [rect((0.5, 1), pos=(0, -90), size=(820, 120))]
                        + text("These capos already guard your other place. Move them here?", 34, "#2B1B1B",
                               key="Txt_Guardians_Busy")),
                    obj("Icons", [rect(pos=(0, 20), size=(820, 200)),
                                  {"type": "HorizontalLayoutGroup", "m_Spacing": 14, "m_ChildAlignment": "MiddleCenter",
                                   "m_ChildControlWidth": False, "m_ChildControlHeight": False}], [slot]),
                    labelled(cpanel, "Back", (-200, 90), (300, 110), "#7A2E2E", "Return", "Btn_Return"),
                    labelled(cpanel, "Confirm", (200, 90), (300, 110), "#3CB043", "Apply", "Btn_Apply"),
                ]),
            ]),
            obj("DragImage", [rect(size=(170, 170)), image("ui/capos/loading", "#FFFFFFDD", raycast=False)], active=False),
        ]),
    ])}


def main():
    os.makedirs(OUT, exist_ok=True)
    write("catalogue.json", {"templates": {"raid/GuardiansManagement": "GuardiansManagement.template.json"}})
    write("GuardiansManagement.template.json", guardians())


if __name__ == "__main__":
    main()
