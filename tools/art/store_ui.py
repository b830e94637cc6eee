#!/usr/bin/env python3
"""Writes the store window into content/store: its pictures (four rarity title banners, the card back
and the glow behind an offer), the catalogue and the template "store/Store" (the window with its
briefcase, diamonds, dice and ads sections, their card templates and looks, and the
purchase-in-progress pop-up), the board's bundle shortcuts "store/BundlesRig" (the cards and the bundle pop-up),
and "store/ShardResult" (one capo's shards in a purchase result).

Standard library only; deterministic. Run it after changing this file and commit what it writes:
    python3 tools/art/store_ui.py
"""

import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
import capos_ui  # noqa: E402  the small builders of template objects

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "store")


rect, fill, text, obj = capos_ui.rect, capos_ui.fill, capos_ui.text, capos_ui.obj


# --- Pictures ---

def png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, path), "wb") as out:
        out.write(data)


def rounded_inside(x, y, w, h, r):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def banner(colour_top, colour_bottom):
    w, h = 256, 56
    def pixel(x, y):
        if not rounded_inside(x, y, w, h, 14):
            return (0, 0, 0, 0)
        t = y / (h - 1)
        c = [int(a + (b - a) * t) for a, b in zip(colour_top, colour_bottom)]
        if y < 4 or y > h - 5:
            c = [min(255, v + 60) for v in c]
        if (x + y) % 24 < 2:
            c = [min(255, v + 25) for v in c]
        return (c[0], c[1], c[2], 255)
    return w, h, pixel


def bundle_banner(colour_top, colour_bottom):
    w, h = 430, 110
    def pixel(x, y):
        if not rounded_inside(x, y, w, h, 18):
            return (0, 0, 0, 0)
        t = y / (h - 1)
        c = [int(a + (b - a) * t) for a, b in zip(colour_top, colour_bottom)]
        if (x // 18 + y // 18) % 2 == 0:
            c = [min(255, v + 18) for v in c]
        return (c[0], c[1], c[2], 255)
    return w, h, pixel


def card():
    w, h = 128, 160
    def pixel(x, y):
        if not rounded_inside(x, y, w, h, 16):
            return (0, 0, 0, 0)
        edge = min(x, y, w - 1 - x, h - 1 - y)
        v = 255 if edge < 4 else 228
        return (v, v, v, 255)
    return w, h, pixel


def glow():
    w = h = 128
    def pixel(x, y):
        d = ((x - 63.5) ** 2 + (y - 63.5) ** 2) ** 0.5 / 64.0
        a = max(0.0, 1.0 - d) ** 1.6
        return (255, 255, 255, int(255 * a))
    return w, h, pixel


TITLES = [((120, 200, 110), (40, 120, 40)), ((90, 160, 255), (30, 70, 190)),
          ((200, 120, 255), (110, 40, 170)), ((255, 210, 90), (200, 110, 20))]


# --- Template builders ---

def image(sprite, colour="#FFFFFF", raycast=False, **extra):
    c = {"type": "Image", "m_Sprite": sprite, "m_Color": colour, "m_RaycastTarget": raycast}
    c.update(extra)
    return c


def buy_button(p, colour="#3CB043"):
    return obj("Buy", [rect(pos=(0, -120), size=(220, 64)), image("art/ui/button", colour, raycast=True),
                       {"type": "Button", "m_TargetGraphic": p + "/Buy"}], [
        obj("Cost", [rect(size=(210, 56))] + text("", 30, "#FFFFFF")),
    ])


def card_common(p):
    return {"btnBuy": p + "/Buy", "imgItem": p + "/Icon", "imgBckgItem": p + "/Glow", "txCost": p + "/Buy/Cost",
            "txItemName": p + "/Name", "disabler": p}


def offer_card(p, kind, colour, extra=None, children_extra=()):
    """A diamonds or dice card: back, glow, icon, name, reward and buy button."""
    comp = {"type": kind}
    comp.update(card_common(p))
    comp.update({"bkgTitle": p + "/NameBack", "bkgItem": p + "/Back"})
    if extra:
        comp.update(extra)
    return obj(p.rsplit("/", 1)[1], [rect(size=(300, 330)), {"type": "DisableIfNotVisible"}, comp], [
        obj("Back", [rect(size=(300, 330)), image("store/card", colour)]),
        obj("Glow", [rect(pos=(0, 30), size=(180, 180)), image("store/glow", "#FFFFFF88")]),
        obj("Icon", [rect(pos=(0, 30), size=(110, 110)), image("art/ui/hc")]),
        obj("NameBack", [rect(pos=(0, 132), size=(280, 50)), image("art/ui/panel", "#00000055")]),
        obj("Name", [rect(pos=(0, 132), size=(280, 50))] + text("", 26, "#FFE9A8")),
        *children_extra,
        buy_button(p),
    ], active=False)


def diamonds_card(p):
    return offer_card(p, "StoreUI_Item_Diamonds", "#2E5FA8", {"txReward": p + "/Reward"},
                      [obj("Reward", [rect(pos=(0, -58), size=(260, 50))] + text("", 40, "#FFFFFF"))])


def dice_card(p):
    return offer_card(p, "StoreUI_Item_Dice", "#7A3E9D")


def ad_card(p, name, reward="StoreHc", placement="store_hc"):
    """A rewarded-ad card: its ad button (the buy button) offers the placement's ad while it has one."""
    comp = {"type": "StoreUI_Item_Ad"}
    comp.update(card_common(p))
    del comp["disabler"]
    ad = {"type": "AdButtonComponent", "m_spritesRewards": ["art/ui/sc", "art/ui/hc", "art/ui/dice", "art/ui/card"],
          "m_rewardIcon": p + "/Icon", "m_button": p + "/Buy", "objectsToHide": [p + "/Glow", p + "/Buy/Video"],
          "m_haveDisableState": True, "m_reward": reward, "m_adControlId": placement}
    return obj(name, [rect(size=(300, 330)), comp, ad], [
        obj("Back", [rect(size=(300, 330)), image("store/card", "#3A5A48")]),
        obj("Glow", [rect(pos=(0, 30), size=(180, 180)), image("store/glow", "#FFF2A088")]),
        obj("Icon", [rect(pos=(0, 30), size=(110, 110)), image("art/ui/token")]),
        obj("Name", [rect(pos=(0, 132), size=(280, 50))] + text("", 26, "#FFE9A8")),
        obj("Buy", [rect(pos=(0, -120), size=(220, 64)), image("art/ui/button", "#E0A020", raycast=True),
                    {"type": "Button", "m_TargetGraphic": p + "/Buy"}], [
            obj("Cost", [rect(size=(210, 56))] + text("", 30, "#FFFFFF")),
            obj("Video", [rect(size=(40, 40)), image("art/ui/task")]),
        ]),
    ], active=False)


def briefcase_card(p):
    comp = {"type": "StoreUI_Item_Briefcase"}
    comp.update(card_common(p))
    comp.update({"viewMultipleShard": p + "/Multiple", "viewSingleShard": p + "/Single",
                 "imgMultipleTitleRarity": p + "/Multiple/Title", "imgSingleTitleRarity": p + "/Single/Title",
                 "imgSingleItemBckg": p + "/Single/Back", "txSingleItemTitle": p + "/Single/Title/Text",
                 "sprtTitlesRarity": ["store/title_1", "store/title_2", "store/title_3", "store/title_4"]})
    return obj("Card", [rect(size=(300, 330)), {"type": "DisableIfNotVisible"}, comp], [
        obj("Back", [rect(size=(300, 330)), image("store/card", "#6B4A2A")]),
        obj("Glow", [rect(pos=(0, 20), size=(180, 180)), image("store/glow", "#FFD27A88")]),
        obj("Icon", [rect(pos=(0, 20), size=(120, 120)), image("art/ui/chest")]),
        obj("Multiple", [rect(size=(300, 330))], [
            obj("Title", [rect(pos=(0, 132), size=(270, 58)), image("store/title_1")]),
        ]),
        obj("Name", [rect(pos=(0, 132), size=(250, 50))] + text("", 26, "#FFFFFF")),
        obj("Single", [rect(size=(300, 330))], [
            obj("Back", [rect(pos=(0, 20), size=(200, 200)), image("store/glow", "#FFFFFF66")]),
            obj("Title", [rect(pos=(0, 132), size=(270, 58)), image("store/title_1")], [
                obj("Text", [rect(size=(250, 50))] + text("", 26, "#FFFFFF")),
            ]),
        ], active=False),
        buy_button(p),
    ], active=False)


def section(base, name, kind, title, key, columns, cards, looks, extra=None):
    p = base + "/" + name
    comp = {"type": kind, "prefItem": p + "/Items/Card", "sectionContainer": p + "/Items", "goSectionTitle": p + "/Title",
            "goContainerItems": p + "/Items", "itemVariations": looks}
    if extra:
        comp.update(extra)
    # The list sizes the section from its preferred height: its title and its grid of cards.
    return obj(name, [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                      {"type": "VerticalLayoutGroup", "m_Spacing": 16, "m_ChildAlignment": "UpperCenter",
                       "m_ChildControlWidth": True, "m_ChildControlHeight": True, "m_ChildForceExpandWidth": True,
                       "m_ChildForceExpandHeight": False, "m_Padding": {"left": 0, "right": 0, "top": 10, "bottom": 20}},
                      comp], [
        obj("Title", [rect((0, 1), (1, 1), (0, 0), (0, 70), (0.5, 1)), {"type": "LayoutElement", "m_PreferredHeight": 70}]
            + text(title, 44, "#FFE9A8", key=key)),
        obj("Items", [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                      {"type": "GridLayoutGroup", "m_CellSize": [300, 330], "m_Spacing": [24, 24],
                       "m_ChildAlignment": "UpperCenter", "m_Constraint": "FixedColumnCount", "m_ConstraintCount": columns}],
            cards(p + "/Items")),
    ])


BANNERS = [((230, 90, 70), (120, 30, 40)), ((70, 160, 230), (20, 60, 140)), ((120, 200, 90), (30, 100, 40)),
           ((210, 130, 240), (90, 30, 140)), ((250, 200, 80), (170, 90, 20))]


def bundle_reward(p):
    return obj("Reward", [rect(size=(190, 110)),
                          {"type": "Bundle_Reward", "amountTXT": p + "/Amount", "background": p + "/Back", "itemVisual": p + "/Icon",
                           "vfx_parent": p + "/Icon"}], [
        obj("Back", [fill(), image("art/ui/panel", "#00000066")]),
        obj("Icon", [rect(pos=(-45, 0), size=(80, 80)), image("art/ui/hc")]),
        obj("Amount", [rect(pos=(40, 0), size=(110, 60))] + text("", 30, "#FFFFFF")),
    ], active=False)


def bundle_card(p):
    """One bundle of the carousel: banner, texts, reward rows, countdown, discount and buy button."""
    v = p + "/Visual"
    comp = {"type": "StoreUI_Item_Bundle", "btnBuy": v + "/Buy", "txCost": v + "/Buy/Cost", "currencyIcon": v + "/Buy/Currency",
            "disabler": p, "txt_remainingPurchases": v + "/Remaining", "txt_Title": v + "/Title", "txt_subtitle": v + "/Subtitle",
            "txt_OfferAmount": v + "/Offer/Amount", "txt_DiscountAmount": v + "/Before", "BannerImage": v + "/Banner",
            "bundleVisual": v, "bundleRewardTemplate": v + "/Rewards/Reward", "isSpecialOfferVisual": v + "/Offer",
            "rewardsHolder": v + "/Rewards", "currencySprites": ["art/ui/hc", "art/ui/sc"], "m_progressBar": v + "/Timer",
            "b_Data": {"bundlesInfo": [{"id": "banner_%d" % n, "popup": "store/bundle_banner_%d" % n,
                                        "baner": "store/bundle_banner_%d" % n, "icon": "art/ui/chest"} for n in range(len(BANNERS))]}}
    return obj("Card", [rect(size=(820, 700)), {"type": "DisableIfNotVisible"}, comp], [
        obj("Visual", [fill()], [
            obj("Back", [fill(), image("store/card", "#263252")]),
            obj("Banner", [rect((0.5, 1), pos=(0, -120), size=(780, 220)), image("store/bundle_banner_0")]),
            obj("Title", [rect((0.5, 1), pos=(0, -70), size=(760, 70))] + text("", 48, "#FFFFFF")),
            obj("Subtitle", [rect((0.5, 1), pos=(0, -160), size=(760, 50))] + text("", 30, "#FFE9A8")),
            obj("Offer", [rect((1, 1), pos=(-80, -60), size=(130, 130)), image("store/glow", "#FF4040")], [
                obj("Amount", [rect(size=(120, 60))] + text("", 36, "#FFFFFF")),
            ]),
            obj("Rewards", [rect(pos=(0, 0), size=(760, 190)),
                            {"type": "FlexibleLayoutGroup", "fitType": "FixedRows", "rows": 1, "columns": 4, "spacing": [12, 12],
                             "fitX": True, "fitY": True, "m_ChildAlignment": "MiddleCenter"}], [bundle_reward(v + "/Rewards/Reward")]),
            obj("Remaining", [rect(pos=(-190, -130), size=(360, 50))] + text("", 28, "#C8D0FF")),
            obj("Timer", [rect(pos=(190, -130), size=(320, 44)),
                          {"type": "TimerProgressBar", "uiFill": v + "/Timer/Fill", "uiText": v + "/Timer/Text"}], [
                obj("Back", [fill(), image("art/ui/bar_back", "#00000088")]),
                obj("Fill", [fill(), {"type": "Image", "m_Sprite": "art/ui/bar_fill", "m_Color": "#4C86FFC0", "m_Type": "Filled",
                                      "m_FillMethod": "Horizontal", "m_FillAmount": 0, "m_RaycastTarget": False}]),
                obj("Text", [fill(), {"type": "RichText", "m_Text": "", "m_FontSize": 26, "m_Color": "#FFFFFF",
                                      "m_Alignment": "MiddleCenter", "m_RaycastTarget": False}]),
            ]),
            obj("Before", [rect(pos=(0, -185), size=(400, 50))] + text("", 30, "#FF9A9A")),
            obj("Buy", [rect(pos=(0, -265), size=(360, 90)), image("art/ui/button", "#3CB043", raycast=True),
                        {"type": "Button", "m_TargetGraphic": v + "/Buy"}], [
                obj("Currency", [rect(pos=(-120, 0), size=(60, 60)), image("art/ui/hc")]),
                obj("Cost", [rect(pos=(20, 0), size=(240, 80))] + text("", 40, "#FFFFFF")),
            ]),
        ]),
    ], active=False)


def bundles_section(lst):
    p = lst + "/Bundles"
    comp = {"type": "StoreUI_Section_Bundles", "prefItem": p + "/Carousel/Card", "sectionContainer": p + "/Carousel",
            "goSectionTitle": p + "/Title", "goContainerItems": p + "/Carousel", "GoNextBundle": p + "/Next",
            "GoPrevButton": p + "/Prev", "dotObj": p + "/Dots/Dot", "holderDots": p + "/Dots", "maxBundles": 6}
    def arrow(name, x, glyph):
        return obj(name, [rect((0.5, 1), pos=(x, -440), size=(70, 140)), image("art/ui/button", "#3A4670", raycast=True),
                          {"type": "Button", "m_TargetGraphic": p + "/" + name}], [
            obj("Glyph", [fill()] + text(glyph, 64, "#FFFFFF")),
        ], active=False)
    # 900 high with a card to show (the controller sets it), nothing without.
    return obj("Bundles", [rect((0, 1), (1, 1), (0, 0), (0, 900), (0.5, 1)), {"type": "LayoutElement", "m_PreferredHeight": 0}, comp], [
        obj("Title", [rect((0.5, 1), pos=(0, -40), size=(800, 70))] + text("BUNDLES", 44, "#FFE9A8", key="Store_Section_Bundles")),
        obj("Carousel", [rect((0.5, 1), pos=(0, -440), size=(820, 700))], [bundle_card(p + "/Carousel/Card")]),
        arrow("Prev", -452, "<"),
        arrow("Next", 452, ">"),
        obj("Dots", [rect((0.5, 1), pos=(0, -830), size=(600, 40)),
                     {"type": "HorizontalLayoutGroup", "m_Spacing": 16, "m_ChildAlignment": "MiddleCenter",
                      "m_ChildControlWidth": False, "m_ChildControlHeight": False, "m_ChildForceExpandWidth": False,
                      "m_ChildForceExpandHeight": False}], [
            obj("Dot", [rect(size=(28, 28)), image("ui/menu/dot", "#808080"), {"type": "Store_Dot", "img": p + "/Dots/Dot"}],
                active=False),
        ]),
    ], active=False)


def daily_offer_card(p):
    v = p + "/Visuals"
    comp = {"type": "StoreUi_Item_DailyOffer", "btnBuy": p + "/Buy", "txCost": p + "/Buy/Cost", "currencyIcon": p + "/Buy/Currency",
            "imgItem": v + "/Picture", "imgBckgItem": p + "/Back", "txItemName": p + "/Name", "disabler": p,
            "subclassTxt": p + "/Role", "shardAmountTxt": v + "/Amount", "imgBGHeader": p + "/Header", "imgGradient": p + "/Gradient",
            "imgBricks": p + "/Bricks", "dailyOfferVisuals": v,
            "currencyIcons": {"hc": "art/ui/hc", "sc": "art/ui/sc", "ad": "art/ui/token"}}
    return obj("Card", [rect(size=(300, 420)), {"type": "DisableIfNotVisible"}, comp], [
        obj("Back", [fill(), image("store/card", "#FFFFFF")]),
        obj("Bricks", [rect(pos=(0, 10), size=(270, 250)), image("store/glow", "#FFFFFF")]),
        obj("Gradient", [rect(pos=(0, -40), size=(280, 160)), image("art/ui/panel", "#FFFFFF")]),
        obj("Header", [rect(pos=(0, 180), size=(280, 56)), image("store/title_1")]),
        obj("Name", [rect(pos=(0, 182), size=(260, 50))] + text("", 26, "#FFFFFF")),
        obj("Role", [rect(pos=(0, 135), size=(260, 36))] + text("", 22, "#FFE9A8")),
        obj("Visuals", [rect(size=(300, 420))], [
            obj("Picture", [rect(pos=(0, 20), size=(190, 190)), image("art/ui/shard")]),
            obj("Amount", [rect(pos=(90, -80), size=(110, 50))] + text("", 32, "#FFFFFF")),
        ]),
        obj("Buy", [rect(pos=(0, -165), size=(220, 64)), image("art/ui/button", "#3CB043", raycast=True),
                    {"type": "Button", "m_TargetGraphic": p + "/Buy"}], [
            obj("Currency", [rect(pos=(-70, 0), size=(46, 46)), image("art/ui/hc")]),
            obj("Cost", [rect(pos=(20, 0), size=(150, 56))] + text("", 30, "#FFFFFF")),
        ]),
    ], active=False)


def daily_offer_section(lst):
    p = lst + "/DailyOffer"
    colours = lambda bg, gradient, bricks: {"BG": bg, "gradient": gradient, "bricks": bricks}
    comp = {"type": "StoreUI_Section_DailyOffer", "prefItem": p + "/Items/Card", "sectionContainer": p + "/Items",
            "goSectionTitle": p + "/Title", "goContainerItems": p + "/Items", "m_progressBar": p + "/Timer",
            "spritesByRoleHeader": {"strategist": "store/title_2", "fighter": "store/title_4", "assassin": "store/title_3",
                                    "troublemaker": "store/title_1"},
            "colorsByRole": {"strategist": colours([40, 70, 140, 255], [70, 120, 220, 200], [110, 160, 255, 90]),
                             "fighter": colours([140, 40, 40, 255], [220, 80, 70, 200], [255, 140, 120, 90]),
                             "assasin": colours([80, 40, 120, 255], [150, 80, 200, 200], [200, 140, 255, 90]),
                             "troublemaker": colours([150, 90, 20, 255], [230, 160, 50, 200], [255, 210, 120, 90])}}
    return obj("DailyOffer", [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                              {"type": "VerticalLayoutGroup", "m_Spacing": 16, "m_ChildAlignment": "UpperCenter",
                               "m_ChildControlWidth": True, "m_ChildControlHeight": True, "m_ChildForceExpandWidth": True,
                               "m_ChildForceExpandHeight": False, "m_Padding": {"left": 0, "right": 0, "top": 10, "bottom": 20}},
                              comp], [
        obj("Title", [rect((0, 1), (1, 1), (0, 0), (0, 70), (0.5, 1)), {"type": "LayoutElement", "m_PreferredHeight": 70}]
            + text("DAILY OFFERS", 44, "#FFE9A8", key="Store_Section_DailyOffer")),
        obj("Timer", [rect((0, 1), (1, 1), (0, 0), (0, 44), (0.5, 1)), {"type": "LayoutElement", "m_PreferredHeight": 44},
                      {"type": "TimerProgressBar", "uiFill": p + "/Timer/Fill", "uiText": p + "/Timer/Text"}], [
            obj("Fill", [rect(size=(400, 40)), {"type": "Image", "m_Sprite": "art/ui/bar_fill", "m_Color": "#4C86FF90", "m_Type": "Filled",
                                               "m_FillMethod": "Horizontal", "m_FillAmount": 0, "m_RaycastTarget": False}]),
            obj("Text", [rect(size=(400, 40)), {"type": "RichText", "m_Text": "", "m_FontSize": 26, "m_Color": "#FFFFFF",
                                                "m_Alignment": "MiddleCenter", "m_RaycastTarget": False}]),
        ]),
        obj("Items", [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                      {"type": "GridLayoutGroup", "m_CellSize": [300, 420], "m_Spacing": [24, 24],
                       "m_ChildAlignment": "UpperCenter", "m_Constraint": "FixedColumnCount", "m_ConstraintCount": 3}],
            [daily_offer_card(p + "/Items/Card")]),
    ])


def rewards_provider():
    rows = [("shard", "art/ui/shard"), ("dice", "art/ui/dice"), ("card", "art/ui/card"), ("chest", "art/ui/chest"),
            ("deckSlot", "art/ui/card"), ("eventPremium", "art/ui/task")]
    return {"type": "RewardsProvider",
            "tempRewardDataProvider": [{"spriteReward": sprite, "rewardType": kind} for kind, sprite in rows],
            "typeCurrencies": [{"type": "hc", "sprite": "art/ui/hc"}, {"type": "sc", "sprite": "art/ui/sc"}]}


def look(item_id, singular, plural, icon, back, rays=False):
    return {"id": item_id, "singularPackName": singular, "pluralPackName": plural, "reward": 0, "imgItemIcon": icon,
            "imgItemBckg": back, "allowParticles": False, "allowRotationRays": rays, "particlesEmission": 0.0}


def store():
    root = "Store"
    win = root + "/Canvas/Window"
    content = win + "/Content"
    lst = content + "/Scroll/Viewport/List"
    diamonds = [look("com.tervolt.dunvarro.hcpack_%d" % n, "Store_HcPack_%d" % n, "", "art/ui/hc", "store/glow", True)
                for n in range(1, 5)]
    dice = [look("", "Store_DicePack_One", "Store_DicePack_Many", "art/ui/dice", "store/glow") for _ in range(4)]
    chests = [look(c, "Store_Chest_" + c, "", "art/ui/chest", "store/glow")
              for c in ["storeBasic", "storeSuper", "storeUltra", "singleUncommon", "singleRare", "singleEpic",
                        "chest_1", "chest_2", "chest_3"]]
    ads = [{"id": 0, "packName": "Store_Ad_FreeDiamonds", "reward": "StoreHc", "showAmount": False, "showIcon": False},
           {"id": 1, "packName": "Store_Ad_FreeDice", "reward": "Dices", "showAmount": False, "showIcon": False}]
    sections = [
        bundles_section(lst),
        daily_offer_section(lst),
        section(lst, "Briefcase", "StoreUI_Section_Briefcase", "BRIEFCASES", "Store_Section_Briefcase", 3,
                lambda p: [briefcase_card(p + "/Card")], chests),
        section(lst, "Diamonds", "StoreUI_Section_Diamonds", "DIAMONDS", "Store_Section_Diamonds", 3,
                lambda p: [diamonds_card(p + "/Card"), ad_card(p + "/Reward", "Reward")], diamonds,
                {"prefReward": lst + "/Diamonds/Items/Reward"}),
        section(lst, "Dice", "StoreUI_Section_Dices", "DICE", "Store_Section_Dice", 3,
                lambda p: [dice_card(p + "/Card")], dice),
        section(lst, "Ads", "StoreUI_Section_Ads", "FREE REWARDS", "Store_Section_Ads", 3,
                lambda p: [ad_card(p + "/Card", "Card")], [], {"rewards": ads}),
    ]
    return {"root": obj(root, [{"type": "StoreController", "storeUI": win, "viewport": content + "/Scroll/Viewport"},
                               {"type": "PurchaseInProgressController", "popup": root + "/PipCanvas/Pip"},
                               {"type": "StoreBundles_Controller", "bundleSection": lst + "/Bundles"}, rewards_provider()], [
        # Over the board's HUD, like the other windows; the menu bar below stays in sight.
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 22}], [
            obj("Window", [rect((0, 0), (1, 1), (0, 90), (0, -180)), {"type": "UIAnimationPlayer", "animationLifetime": 0.3},
                           {"type": "StoreUI", "player": win, "scroll": content + "/Scroll",
                            "storeSection_Briefcase": lst + "/Briefcase", "storeUI_Section_Diamonds": lst + "/Diamonds",
                            "storeSection_Dices": lst + "/Dice", "storeSection_Ads": lst + "/Ads",
                            "storeSection_DailyOffer": lst + "/DailyOffer", "storeSection_Bundles": lst + "/Bundles",
                            "scrollOffset": 0}], [
                obj("Content", [fill(), {"type": "UIAnimationEnableDisable", "stateCurve": "ui/capos/shown"}], [
                    obj("Back", [fill(), image("ui/capos/panel", "#141A2EF2", raycast=True)]),
                    obj("Title", [rect((0, 1), (1, 1), (0, -40), (0, 100), (0.5, 1))] + text("STORE", 60, "#FFE9A8", key="Menu_Store")),
                    obj("Scroll", [rect((0, 0), (1, 1), (0, -60), (-40, -200)), image("ui/capos/panel", "#00000000", raycast=True),
                                   {"type": "ScrollRect", "m_Content": lst, "m_Viewport": content + "/Scroll/Viewport",
                                    "m_Horizontal": False, "m_Vertical": True}], [
                        obj("Viewport", [fill(), {"type": "RectMask2D"}], [
                            obj("List", [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                                         {"type": "VerticalLayoutGroup", "m_Spacing": 30, "m_ChildAlignment": "UpperCenter",
                                          "m_ChildControlWidth": True, "m_ChildControlHeight": True,
                                          "m_ChildForceExpandWidth": True, "m_ChildForceExpandHeight": False,
                                          "m_Padding": {"left": 10, "right": 10, "top": 10, "bottom": 40}},
                                         {"type": "ContentSizeFitter", "m_VerticalFit": "PreferredSize"}], sections),
                        ]),
                    ]),
                ]),
            ]),
        ]),
        # The purchase-in-progress pop-up covers everything while a purchase waits.
        obj("PipCanvas", [{"type": "Canvas", "m_SortingOrder": 60}], [
            obj("Pip", [fill(), {"type": "UIAnimationPlayer", "animationLifetime": 0.2},
                        {"type": "PopupPurchaseInProgress", "player": root + "/PipCanvas/Pip", "useQueueOnOpen": False,
                         "nonGameplayPopup": True, "Context": "board",
                         "backgroundRaycastBlocker": root + "/PipCanvas/Pip/Blocker"}], [
                # Swallows every touch while a purchase waits.
                obj("Blocker", [fill(), image("ui/capos/panel", "#00000000", raycast=True)], active=False),
                obj("Content", [fill(), {"type": "UIAnimationEnableDisable", "stateCurve": "ui/capos/shown"}], [
                    obj("Dim", [fill(), image("ui/capos/panel", "#000000B0")]),
                    obj("Panel", [rect(size=(640, 260)), image("art/ui/popup", "#2A2F45")], [
                        obj("Text", [rect(size=(600, 200))] + text("Purchase in progress...", 40, "#FFFFFF",
                                                                   key="Store_PurchaseInProgress")),
                    ]),
                ]),
            ]),
        ]),
    ])}


def purchase_sheet():
    """The purchase stand-in's Buy / Cancel sheet of a windowed run, over everything but the dialogs."""
    root = "PurchaseSheet"
    panel = root + "/Canvas/Panel"
    frame = panel + "/Frame"
    return {"root": obj(root, [{"type": "PurchaseSheet", "panel": panel, "txtProduct": frame + "/Product",
                                "txtPrice": frame + "/Price", "btnBuy": frame + "/Buy", "btnCancel": frame + "/Cancel"}], [
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 970}], [
            obj("Panel", [fill(), image("ui/capos/panel", "#000000C0", raycast=True)], [
                obj("Frame", [rect((0.5, 0), (0.5, 0), (0, 260), (760, 480)), image("art/ui/popup", "#F2F2F5")], [
                    obj("Title", [rect(pos=(0, 170), size=(700, 60))] + text("Confirm your purchase", 38, "#202028")),
                    obj("Note", [rect(pos=(0, 115), size=(700, 40))] + text("Stand-in store: no money is charged", 24, "#606070")),
                    obj("Product", [rect(pos=(0, 45), size=(700, 50))] + text("", 26, "#202028")),
                    obj("Price", [rect(pos=(0, -20), size=(700, 60))] + text("", 44, "#202028")),
                    obj("Cancel", [rect(pos=(-170, -150), size=(280, 90)), image("art/ui/button", "#8A8A96", raycast=True),
                                   {"type": "Button", "m_TargetGraphic": frame + "/Cancel"}], [
                        obj("Text", [rect(size=(260, 80))] + text("Cancel", 36, "#FFFFFF")),
                    ]),
                    obj("Buy", [rect(pos=(170, -150), size=(280, 90)), image("art/ui/button", "#2F7DE1", raycast=True),
                                {"type": "Button", "m_TargetGraphic": frame + "/Buy"}], [
                        obj("Text", [rect(size=(260, 80))] + text("Buy", 36, "#FFFFFF")),
                    ]),
                ]),
            ], active=False),
        ]),
    ])}


# --- The board's bundle shortcuts ---

SHORTCUT_ICONS = ["art/ui/chest", "art/ui/hc", "art/ui/dice", "art/ui/card", "art/ui/sc", "art/ui/shard"]


def bundles_data():
    """The bundle artwork by the tags of the store items' view data: pop-up pictures and board icons."""
    popups = [{"id": "popup_%d" % n, "popup": "store/bundle_banner_%d" % n, "baner": "store/bundle_banner_%d" % n,
               "icon": "art/ui/chest"} for n in range(len(BANNERS))]
    icons = [{"id": "icon_%d" % n, "popup": "store/bundle_banner_%d" % (n % len(BANNERS)),
              "baner": "store/bundle_banner_%d" % (n % len(BANNERS)), "icon": sprite} for n, sprite in enumerate(SHORTCUT_ICONS)]
    return {"bundlesInfo": popups + icons}


def shortcut_card(p):
    """One bundle shortcut on the board: icon, discount ribbon, countdown and sparkles."""
    return obj("Card", [rect(size=(150, 180)), image("store/card", "#8A3A9D", raycast=True),
                        {"type": "Button", "m_TargetGraphic": p},
                        {"type": "BundleComponent", "icon": p + "/Icon", "Timer": p + "/Timer", "button": p,
                         "txtDiscount": p + "/Ribbon/Text", "particles": p + "/Sparkles", "bundlesData_info": bundles_data()}], [
        obj("Glow", [rect(pos=(0, 10), size=(150, 150)), image("store/glow", "#FFD27A88")]),
        obj("Sparkles", [rect(size=(150, 180)), {"type": "ParticleSystem",
                                                 "main": {"duration": 1.5, "loop": True, "startLifetime": 1.0, "startSpeed": 1,
                                                          "maxParticles": 12, "playOnAwake": False, "startColor": "#FFF2A0"},
                                                 "emission": {"rateOverTime": 8, "burstCount": 0}}]),
        obj("Icon", [rect(pos=(0, 12), size=(96, 96)), image("art/ui/chest")]),
        obj("Ribbon", [rect(pos=(0, 72), size=(150, 36)), image("art/ui/panel", "#D03A3A")], [
            obj("Text", [rect(size=(146, 34))] + text("", 20, "#FFFFFF")),
        ]),
        obj("Timer", [rect(pos=(0, -70), size=(140, 32)),
                      {"type": "TimerProgressBar", "uiFill": p + "/Timer/Fill", "uiText": p + "/Timer/Text"}], [
            obj("Back", [fill(), image("art/ui/bar_back", "#000000AA")]),
            obj("Fill", [fill(), {"type": "Image", "m_Sprite": "art/ui/bar_fill", "m_Color": "#4C86FFC0", "m_Type": "Filled",
                                  "m_FillMethod": "Horizontal", "m_FillAmount": 0, "m_RaycastTarget": False}]),
            obj("Text", [fill(), {"type": "RichText", "m_Text": "", "m_FontSize": 20, "m_Color": "#FFFFFF",
                                  "m_Alignment": "MiddleCenter", "m_RaycastTarget": False}]),
        ]),
    ], active=False)


def bundle_popup(p):
    """The bundle pop-up: title, artwork, reward grid, purchases left, time left, prices and buy button."""
    panel = p + "/Content/Panel"
    buy = panel + "/Buy"
    return obj("PopUp", [fill(), {"type": "UIAnimationPlayer", "animationLifetime": 0.25},
                         {"type": "BundlePopUp", "animPlayer": p, "closeBtn": panel + "/Close", "RemainigTime": panel + "/Timer",
                          "currencies": [{"type": "hc", "sprite": "art/ui/hc"}, {"type": "sc", "sprite": "art/ui/sc"},
                                         {"type": "ad", "sprite": "art/ui/token"}],
                          "title": panel + "/Title", "subtitle": panel + "/Subtitle", "availableText": panel + "/Available",
                          "offer_discount": panel + "/Offer/Amount", "initialPrice": panel + "/Before", "buyBtn": buy,
                          "popupImg": panel + "/Picture", "rewardTemplate": panel + "/Rewards/Reward", "container": panel + "/Rewards",
                          "offerSection": panel + "/Offer", "maxRewards": 8, "bundlesData_info": bundles_data(),
                          "backgroundRaycastBlocker": p + "/Blocker", "Context": "board"}], [
        obj("Blocker", [fill(), image("ui/capos/panel", "#00000000", raycast=True)], active=False),
        obj("Content", [fill(), {"type": "UIAnimationEnableDisable", "stateCurve": "ui/capos/shown"}], [
            obj("Dim", [fill(), image("ui/capos/panel", "#000000B0", raycast=True)]),
            obj("Panel", [rect(size=(860, 1180)), image("art/ui/popup", "#263252")], [
                obj("Title", [rect(pos=(0, 530), size=(780, 70))] + text("", 48, "#FFFFFF")),
                obj("Subtitle", [rect(pos=(0, 470), size=(780, 50))] + text("", 30, "#FFE9A8")),
                obj("Picture", [rect(pos=(0, 310), size=(800, 240)), image("store/bundle_banner_0")]),
                obj("Offer", [rect(pos=(330, 420), size=(140, 140)), image("store/glow", "#FF4040")], [
                    obj("Amount", [rect(size=(130, 60))] + text("", 38, "#FFFFFF")),
                ]),
                obj("Rewards", [rect(pos=(0, 30), size=(800, 280)),
                                {"type": "FlexibleLayoutGroup", "fitType": "FixedRows", "rows": 1, "columns": 4, "spacing": [12, 12],
                                 "fitX": True, "fitY": True, "m_ChildAlignment": "MiddleCenter"}], [bundle_reward(panel + "/Rewards/Reward")]),
                obj("Available", [rect(pos=(-200, -160), size=(360, 50))] + text("", 32, "#C8D0FF")),
                obj("Timer", [rect(pos=(200, -160), size=(320, 44)),
                              {"type": "TimerProgressBar", "uiFill": panel + "/Timer/Fill", "uiText": panel + "/Timer/Text"}], [
                    obj("Back", [fill(), image("art/ui/bar_back", "#00000088")]),
                    obj("Fill", [fill(), {"type": "Image", "m_Sprite": "art/ui/bar_fill", "m_Color": "#4C86FFC0", "m_Type": "Filled",
                                          "m_FillMethod": "Horizontal", "m_FillAmount": 0, "m_RaycastTarget": False}]),
                    obj("Text", [fill(), {"type": "RichText", "m_Text": "", "m_FontSize": 26, "m_Color": "#FFFFFF",
                                          "m_Alignment": "MiddleCenter", "m_RaycastTarget": False}]),
                ]),
                obj("Before", [rect(pos=(0, -260), size=(400, 50))] + text("", 32, "#FF9A9A")),
                obj("Buy", [rect(pos=(0, -380), size=(400, 110)), image("art/ui/button", "#3CB043", raycast=True),
                            {"type": "Button", "m_TargetGraphic": buy},
                            {"type": "ButtonComp", "button": buy, "imgViewEnable": buy + "/Enabled", "imgViewDisable": buy + "/Disabled",
                             "txtAmount": buy + "/Amount", "iconCurrentType": buy + "/Currency"}], [
                    obj("Enabled", [rect(size=(0, 0))]),
                    obj("Disabled", [fill(), image("art/ui/button", "#50505AE0")], active=False),
                    obj("Currency", [rect(pos=(-130, 0), size=(64, 64)), image("art/ui/hc")]),
                    obj("Amount", [rect(pos=(20, 0), size=(280, 90))] + text("", 44, "#FFFFFF")),
                ]),
                obj("Close", [rect((1, 1), (1, 1), (-40, -40), (72, 72)), image("art/ui/button", "#B03A3A", raycast=True),
                              {"type": "Button", "m_TargetGraphic": panel + "/Close"}], [
                    obj("X", [rect(size=(64, 64))] + text("X", 40, "#FFFFFF")),
                ]),
            ]),
        ]),
    ], active=False)


def bundles_rig():
    root = "BundlesRig"
    canvas = root + "/Canvas"
    cards = canvas + "/Shortcuts"
    return {"root": obj(root, [{"type": "BundleComponents_Controller", "cardTemplate": cards + "/Card",
                                "bundlePopUp": root + "/PopUpCanvas/PopUp", "container": cards}], [
        # The cards sit with the board's own UI, under the windows; the pop-up over the windows.
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 13}], [
            # The cards stack down the board's left edge, below the HUD.
            obj("Shortcuts", [rect((0, 1), (0, 1), (95, -330), (170, 800), (0.5, 1)),
                              {"type": "VerticalLayoutGroup", "m_Spacing": 14, "m_ChildAlignment": "UpperCenter",
                               "m_ChildControlWidth": False, "m_ChildControlHeight": False, "m_ChildForceExpandWidth": False,
                               "m_ChildForceExpandHeight": False}], [shortcut_card(cards + "/Card")]),
        ]),
        obj("PopUpCanvas", [{"type": "Canvas", "m_SortingOrder": 25}], [bundle_popup(root + "/PopUpCanvas/PopUp")]),
    ])}


def shard_result():
    """One capo's shards in a purchase result: a frame per rarity, the capo's icon and the count."""
    root = "ShardResult"
    return {"root": obj(root, [rect(size=(220, 260)),
                               {"type": "StoreUI_Result_ItemShard", "holderUncommon": root + "/Uncommon",
                                "holderRare": root + "/Rare", "holderEpic": root + "/Epic",
                                "txNoShards": root + "/Count", "imgCapo": root + "/Capo"}], [
        obj("Uncommon", [rect(size=(220, 260)), image("store/card", "#3C8A4A")], active=False),
        obj("Rare", [rect(size=(220, 260)), image("store/card", "#2E5FA8")], active=False),
        obj("Epic", [rect(size=(220, 260)), image("store/card", "#7A3E9D")], active=False),
        obj("Capo", [rect(pos=(0, 20), size=(160, 160)), image("art/ui/shard")]),
        obj("Shard", [rect(pos=(-40, -95), size=(44, 44)), image("art/ui/shard")]),
        obj("Count", [rect(pos=(20, -95), size=(100, 50))] + text("", 34, "#FFFFFF")),
    ])}


def main():
    os.makedirs(os.path.join(OUT, "png"), exist_ok=True)
    sprites = {}
    for n, (top, bottom) in enumerate(TITLES, start=1):
        w, h, pixel = banner(top, bottom)
        png("png/title_%d.png" % n, w, h, pixel)
        sprites["store/title_%d" % n] = {"width": w, "height": h, "file": "png/title_%d.png" % n}
    for n, (top, bottom) in enumerate(BANNERS):
        w, h, pixel = bundle_banner(top, bottom)
        png("png/bundle_banner_%d.png" % n, w, h, pixel)
        sprites["store/bundle_banner_%d" % n] = {"width": w, "height": h, "file": "png/bundle_banner_%d.png" % n}
    for name, maker in (("card", card), ("glow", glow)):
        w, h, pixel = maker()
        png("png/%s.png" % name, w, h, pixel)
        sprites["store/" + name] = {"width": w, "height": h, "file": "png/%s.png" % name}
    catalogue = {"sprites": sprites, "templates": {"store/Store": "Store.template.json", "store/BundlesRig": "BundlesRig.template.json",
                                           "store/PurchaseSheet": "PurchaseSheet.template.json",
                                           "store/ShardResult": "ShardResult.template.json"}}
    for name, value in (("catalogue.json", catalogue), ("Store.template.json", store()),
                        ("BundlesRig.template.json", bundles_rig()), ("PurchaseSheet.template.json", purchase_sheet()),
                        ("ShardResult.template.json", shard_result())):
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
            json.dump(value, out, indent=1)
            out.write("\n")


if __name__ == "__main__":
    main()
