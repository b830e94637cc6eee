#!/usr/bin/env python3
"""Writes the hand row and the hand carousel into content/cards/CardsSystem.template.json and their
clips into content/cards/catalogue.json (run from the repository's root; commit what it writes).

The carousel's strip holds the largest hand (3 free + 4 paid + 2 temporary slots = 9 cards) and
enough slots on both sides for the strip to turn until the first or the last card sits on the centre:
17 slots by order, the centre at order 8, the first 9 by importance fanning out from the centre
(right, then left)."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
TEMPLATE = os.path.join(ROOT, "content", "cards", "CardsSystem.template.json")
CATALOGUE = os.path.join(ROOT, "content", "cards", "catalogue.json")

LARGEST_HAND = 9
CENTRE = LARGEST_HAND - 1
ORDER_SLOTS = 2 * LARGEST_HAND - 1
SPACING = 170.0


def rect(size=None, pos=None, anchor=None, pivot=None, stretch=False):
    r = {"type": "RectTransform"}
    if stretch:
        r.update({"m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]})
    if anchor is not None:
        r.update({"m_AnchorMin": list(anchor), "m_AnchorMax": list(anchor)})
    if size is not None:
        r["m_SizeDelta"] = list(size)
    if pos is not None:
        r["m_AnchoredPosition"] = list(pos)
    if pivot is not None:
        r["m_Pivot"] = list(pivot)
    return r


def image(sprite, color="#FFFFFF", raycast=False):
    return {"type": "Image", "m_Sprite": sprite, "m_Color": color, "m_RaycastTarget": raycast}


def text(value, size, color="#FFFFFF", align="MiddleCenter"):
    return {"type": "Text", "m_Text": value, "m_FontSize": size, "m_Alignment": align, "m_RaycastTarget": False, "m_Color": color}


def node(name, components, children=None, active=True):
    n = {"name": name, "layer": "UI", "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def card_face(prefix, w, h, name_size, format_size, context_size, flavour=True, context_lines=1):
    """The children of a card face of w x h, as the draw screen's face scaled down."""
    k = w / 440.0
    kids = [
        node("Background", [rect(stretch=True), image("cards/face_freemove")]),
        node("IconCorner", [rect(size=(80 * k, 80 * k), pos=(56 * k, -56 * k), anchor=(0, 1)), image("cards/corner_freemove")]),
        node("IconCenter", [rect(size=(160 * k, 160 * k), pos=(0, 60 * k)), image("cards/icon_move")]),
        node("Name", [dict(rect(size=(-120 * k, 90 * k), pos=(30 * k, -56 * k)), m_AnchorMin=[0, 1], m_AnchorMax=[1, 1]),
                      text("", name_size)]),
        node("Format", [rect(size=(380 * k, 80 * k), pos=(0, -80 * k)), text("", format_size, "#2C2C2C")]),
        node("Context", [rect(size=(380 * k, 90 * k * context_lines), pos=(0, -170 * k - 45 * k * (context_lines - 1))),
                         dict(text("", context_size, "#2C2C2C"), m_HorizontalOverflow="Wrap")]),
    ]
    if flavour:
        kids.append(node("Flavour", [rect(size=(380 * k, 70 * k), pos=(0, -250 * k)), text("", 22 * k, "#555555")]))
    return kids


def hand_canvas():
    base = "CardsSystem/HandCanvas/HandRow"
    miniature = node("Miniature", [
        rect(size=(84, 118)),
        {"type": "UIAnimationPlayer", "animationLifetime": 0.25},
        {"type": "CardMiniatureComp", "m_AnimPlayer": base + "/Miniatures/Miniature",
         "m_CardBackground": base + "/Miniatures/Miniature/Face/Background",
         "m_IconCorner": base + "/Miniatures/Miniature/Face/IconCorner",
         "m_IconCenter": base + "/Miniatures/Miniature/Face/IconCenter",
         "m_TextCardName": base + "/Miniatures/Miniature/Face/Name",
         "m_TextCardFormat": base + "/Miniatures/Miniature/Face/Format",
         "m_TextCardContext": base + "/Miniatures/Miniature/Face/Context"},
    ], [node("Face", [rect(stretch=True), {"type": "UIAnimationScale", "scaleOverLifetime": "ui/popups/rise"}],
             card_face("Face", 84, 118, 9, 11, 6, flavour=False, context_lines=2))], active=False)
    row = node("HandRow", [
        rect(size=(282, 230), pos=(20, 210), anchor=(0, 0), pivot=(0, 0)),
        {"type": "CardsHandUI", "cardsData": "cards/CardData", "containerCardsHand": base,
         "cardHandTemplate": base + "/Miniatures/Miniature", "btnDimmer": base + "/Cards",
         "btnCards": base + "/Cards", "containerCardsMiniature": base + "/Miniatures",
         "cardMiniatureTemplate": base + "/Miniatures/Miniature",
         "horizontalLayoutGroup": base + "/Miniatures", "sparksOnRefreshMiniature": base + "/Sparks",
         "carousellController": "CardsSystem/CarouselCanvas/Carousel", "timeForceUpdateLayout": 0.3},
    ], [
        node("Miniatures", [
            dict(rect(size=(0, 124), pos=(0, 92), pivot=(0.5, 0)), m_AnchorMin=[0, 0], m_AnchorMax=[1, 0]),
            {"type": "HorizontalLayoutGroup", "m_Spacing": 10, "m_ChildAlignment": "MiddleLeft",
             "m_ChildForceExpandWidth": False, "m_ChildForceExpandHeight": False,
             "m_ChildControlWidth": False, "m_ChildControlHeight": False},
        ], [miniature]),
        node("Cards", [
            dict(rect(size=(0, 84), pos=(0, 0), pivot=(0.5, 0)), m_AnchorMin=[0, 0], m_AnchorMax=[1, 0]),
            image("ui/popups/dim", "#6C3483", raycast=True),
            {"type": "Button", "m_TargetGraphic": base + "/Cards"},
        ], [node("Label", [rect(stretch=True), text("CARDS", 40)])]),
        node("Sparks", [rect(size=(282, 140), pos=(0, 92), anchor=(0.5, 0), pivot=(0.5, 0)),
                        image("ui/popups/dim", "#F7DC6F40")], active=False),
    ])
    return {"name": "HandCanvas", "layer": "UI", "components": [{"type": "Canvas", "m_SortingOrder": 12}], "children": [row]}


def slot_pose(order):
    d = order - CENTRE
    return (d * SPACING, -36.0 * abs(d) - 160.0), -5.0 * d


def carousel_canvas():
    base = "CardsSystem/CarouselCanvas/Carousel"
    slots = []
    for order in range(ORDER_SLOTS):
        (x, y), angle = slot_pose(order)
        slot = node("Slot%02d" % order, [rect(size=(440, 620), pos=(x, y)),
                                         {"type": "Carousell_SlotComp", "m_IsActionSlot": order == CENTRE}])
        slot["transform"] = {"rotation": {"euler": [0, 0, angle]}}
        slots.append(slot)
    importance = [CENTRE]
    for step in range(1, LARGEST_HAND):
        offset = (step + 1) // 2
        importance.append(CENTRE + offset if step % 2 else CENTRE - offset)
    card_path = base + "/Cards/Card"
    card = node("Card", [
        rect(size=(440, 620)),
        {"type": "Animation", "playAutomatically": False,
         "clips": ["cards/Clip_Carousel_UseIntro", "cards/Clip_Carousel_UseOutro"]},
        image("ui/popups/dim", "#00000000", raycast=True),
        {"type": "Button", "m_TargetGraphic": card_path},
        {"type": "Carousell_CardComp", "m_UseCardAnimation": card_path, "m_ClipIntro": "Clip_Carousel_UseIntro",
         "m_ClipOutro": "Clip_Carousel_UseOutro", "m_CardButton": card_path, "m_RectTransform": card_path,
         "m_CardBackground": card_path + "/Face/Background", "m_CardIconCorner": card_path + "/Face/IconCorner",
         "m_CardIconCenter": card_path + "/Face/IconCenter", "m_TextCardName": card_path + "/Face/Name",
         "m_TextCardContext": card_path + "/Face/Context", "m_TextCardFlavour": card_path + "/Face/Flavour",
         "m_TextCardFormat": card_path + "/Face/Format", "pointerInitReference": card_path + "/PointerInit",
         "pointerFinalReference": card_path + "/PointerFinal"},
    ], [
        node("Face", [rect(stretch=True)], card_face("Face", 440, 620, 38, 44, 28)),
        node("PointerInit", [rect(size=(10, 10), pos=(0, -120))]),
        node("PointerFinal", [rect(size=(10, 10), pos=(0, 900))]),
    ], active=False)
    controller = {
        "type": "CarousellController", "m_Carousell_Drag": base, "m_AnimPlayer": base,
        "m_CardsContainer": base + "/Cards", "m_CardData": "cards/CardData", "m_PrefCard": card_path,
        "m_Config": {"m_VelocityLerp": 6.0, "m_ThresholdToChangeCard": 4.0, "m_Sensibility": 3600.0},
        "m_ThresholdUseCard": base + "/ThresholdUse", "m_ThresholdCloseCarousell": base + "/ThresholdClose",
        "m_InputEater": base + "/InputEater", "m_Dimmer": base + "/Dimmer",
        "m_BtnCloseScreenUp": base + "/InputEater/CloseUp", "m_BtnCloseScreenBottom": base + "/InputEater/CloseBottom",
        "popUpConfirm": "CardsSystem/Canvas/WastePopUp", "btnExtraSlot": base + "/ExtraSlot",
        "popupBuyExtraSlot": "CardsSystem/Canvas/SlotPopUp", "txtCardsCounter": base + "/Counter",
        "useCardFX": base + "/UseFX",
        "m_DictionaryOrderedSlots": [{"m_SlotIndex": o, "m_SlotComp": base + "/Slots/Slot%02d" % o} for o in range(ORDER_SLOTS)],
        "m_DictionaryImportancySlots": [{"m_SlotIndex": i, "m_SlotComp": base + "/Slots/Slot%02d" % o}
                                        for i, o in enumerate(importance)],
    }
    carousel = node("Carousel", [
        rect(stretch=True),
        {"type": "UIAnimationPlayer", "animationLifetime": 0.3},
        {"type": "Carousell_Drag"},
        controller,
    ], [
        node("Dimmer", [rect(stretch=True), image("ui/popups/dim", "#000000B0")], active=False),
        node("InputEater", [rect(stretch=True), image("ui/popups/dim", "#00000000", raycast=True)], [
            node("CloseUp", [dict(rect(size=(0, 260), pos=(0, 0), pivot=(0.5, 1)), m_AnchorMin=[0, 1], m_AnchorMax=[1, 1]),
                             image("ui/popups/dim", "#00000000", raycast=True), {"type": "Button"}]),
            node("CloseBottom", [rect(size=(120, 120), pos=(-90, 250), anchor=(1, 0)),
                                 image("ui/popups/dim", "#922B21", raycast=True), {"type": "Button"}],
                 [node("Label", [rect(stretch=True), text("X", 56)])]),
            node("Hint", [dict(rect(size=(0, 80), pos=(0, -330)), m_AnchorMin=[0, 1], m_AnchorMax=[1, 1]),
                          text("Drag a card up to play it", 40)]),
        ], active=False),
        node("Slots", [rect(size=(0, 0), pos=(0, 0))], slots),
        node("Cards", [rect(size=(0, 0), pos=(0, 0))], [card]),
        node("ThresholdUse", [dict(rect(size=(0, 4), pos=(0, 1250), pivot=(0.5, 0.5)), m_AnchorMin=[0, 0], m_AnchorMax=[1, 0])]),
        node("ThresholdClose", [dict(rect(size=(0, 4), pos=(0, 380), pivot=(0.5, 0.5)), m_AnchorMin=[0, 0], m_AnchorMax=[1, 0])]),
        node("Counter", [rect(size=(300, 90), pos=(0, -420), anchor=(0.5, 1)), text("00/00", 64, "#F7DC6F")], active=False),
        node("ExtraSlot", [rect(size=(300, 96), pos=(0, 270), anchor=(0.5, 0)), image("ui/popups/dim", "#D4AC0D", raycast=True),
                           {"type": "Button", "m_TargetGraphic": base + "/ExtraSlot"}],
             [node("Label", [rect(stretch=True), text("One more slot", 32)])], active=False),
        node("UseFX", [rect(size=(700, 700), pos=(0, 1250), anchor=(0.5, 0)), image("ui/popups/dim", "#F7DC6F50")], active=False),
    ])
    return {"name": "CarouselCanvas", "layer": "UI", "components": [{"type": "Canvas", "m_SortingOrder": 34}], "children": [carousel]}


def clips():
    def curve(path, prop, keys):
        return {"path": path, "property": prop,
                "curve": {"keys": [{"time": t, "value": v, "inTangent": 0, "outTangent": 0} for t, v in keys]}}
    intro = {"name": "Clip_Carousel_UseIntro", "length": 0.25,
             "events": [{"time": 0.25, "functionName": "AnimEvent_UseCardIntro"}],
             "curves": [curve("Face", "localScale.x", [(0, 1), (0.25, 1.15)]), curve("Face", "localScale.y", [(0, 1), (0.25, 1.15)])]}
    outro = {"name": "Clip_Carousel_UseOutro", "length": 0.35,
             "events": [{"time": 0.35, "functionName": "AnimEvent_UseCardOutro"}],
             "curves": [curve("Face", "localPosition.y", [(0, 0), (0.35, 700)]),
                        curve("Face", "localScale.x", [(0, 1.15), (0.35, 0.2)]), curve("Face", "localScale.y", [(0, 1.15), (0.35, 0.2)])]}
    return {"cards/Clip_Carousel_UseIntro": intro, "cards/Clip_Carousel_UseOutro": outro}


def lift_popups(template):
    """The two pop-ups open from the carousel too, while the draw screen is hidden: they live beside it."""
    canvas = next(c for c in template["root"]["children"] if c["name"] == "Canvas")
    card_ui = next(c for c in canvas["children"] if c["name"] == "CardUI")
    moved = [c for c in card_ui["children"] if c["name"] in ("SlotPopUp", "WastePopUp")]
    card_ui["children"] = [c for c in card_ui["children"] if c not in moved]
    canvas["children"] += moved
    text = json.dumps(template)
    for name in ("SlotPopUp", "WastePopUp"):
        text = text.replace("CardsSystem/Canvas/CardUI/" + name, "CardsSystem/Canvas/" + name)
    return json.loads(text)


def main():
    with open(TEMPLATE) as f:
        template = lift_popups(json.load(f))
    root = template["root"]
    root["children"] = [c for c in root["children"] if c["name"] not in ("HandCanvas", "CarouselCanvas")]
    root["children"] += [hand_canvas(), carousel_canvas()]
    root["components"] = [c for c in root["components"] if c["type"] != "CardsHandController"]
    root["components"].append({"type": "CardsHandController", "cardsHandUI": "CardsSystem/HandCanvas/HandRow"})
    with open(TEMPLATE, "w") as f:
        json.dump(template, f, indent=1)
        f.write("\n")
    # The catalogue keeps one entry a line: the clips' lines are put in (again) at the top of "clips".
    with open(CATALOGUE) as f:
        lines = [line for line in f.read().split("\n") if not any('"%s":' % k in line for k in clips())]
    at = next(i for i, line in enumerate(lines) if line.strip().startswith('"clips"')) + 1
    lines[at:at] = ["  %s: %s," % (json.dumps(k), json.dumps(v)) for k, v in clips().items()]
    with open(CATALOGUE, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
