#!/usr/bin/env python3
"""Writes the board's ads rig into content/ads: the catalogue and the template "ads/AdsRig" (the
out-of-dice pop-up with its free dice ad, its waiting bar, the dice pack and the close button, and the
board's two small ad buttons for diamonds and a free card).

Standard library only; deterministic. Run it after changing this file and commit what it writes:
    python3 tools/art/ads_ui.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import capos_ui  # noqa: E402  the small builders of template objects

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "ads")

rect, fill, text, obj, image = capos_ui.rect, capos_ui.fill, capos_ui.text, capos_ui.obj, capos_ui.image

# The reward icons by index: soft currency, diamonds, dice, a card.
REWARD_SPRITES = ["art/ui/sc", "art/ui/hc", "art/ui/dice", "art/ui/card"]


def ad_button(p, name, reward, placement, pos, size, anchor=(0.5, 0.5), disable_state=True):
    """An ad button: its back, the reward icon, the amount and a glow shown while it is offered."""
    path = p + "/" + name
    return obj(name, [rect(anchor, anchor, pos, size), image("art/ui/button", "#E0A020"),
                      {"type": "Button", "m_TargetGraphic": path},
                      {"type": "AdButtonComponent", "m_spritesRewards": REWARD_SPRITES, "m_rewardIcon": path + "/Icon",
                       "m_button": path, "objectsToHide": [path + "/Glow", path + "/Amount"], "m_particle": path + "/Sparkles",
                       "m_TxtAmount": path + "/Amount", "m_haveDisableState": disable_state, "m_reward": reward,
                       "m_adControlId": placement}], [
        obj("Glow", [rect(size=(size[0] + 24, size[1] + 24)), image("store/glow", "#FFF2A0AA", raycast=False)]),
        obj("Sparkles", [rect(size=size), {"type": "ParticleSystem",
                                           "main": {"duration": 1.5, "loop": True, "startLifetime": 1.0, "startSpeed": 1,
                                                    "maxParticles": 12, "playOnAwake": False, "startColor": "#FFF2A0"},
                                           "emission": {"rateOverTime": 8, "burstCount": 0}}]),
        obj("Icon", [rect(pos=(0, 8), size=(size[1] * 0.55, size[1] * 0.55)), image("art/ui/hc", raycast=False)]),
        obj("Video", [rect((1, 1), (1, 1), (-14, -14), (26, 26)), image("art/ui/task", "#FFFFFF", raycast=False)]),
        obj("Amount", [rect((0.5, 0), (0.5, 0), (0, 18), (size[0], 30))] + text("", 24, "#FFFFFF")),
    ])


def popup(root):
    p = root + "/Canvas/PopUpAds"
    panel = p + "/Content/Panel"
    rewards = panel + "/RewardContainer"
    bar = rewards + "/Bar"
    return obj("PopUpAds", [fill(), {"type": "UIAnimationPlayer", "animationLifetime": 0.25},
                            {"type": "PopUpAds", "animPlayer": p, "HCCostTxt": rewards + "/Buy/Cost",
                             "HCDicesAmount": rewards + "/Buy/Amount", "boardDice": rewards + "/Free",
                             "buyBtn": rewards + "/Buy", "freebtnDisabled": rewards + "/FreeDisabled",
                             "closeBtn": panel + "/Close", "rewardContainer": rewards, "popupContainer": panel,
                             "barObject": bar, "barTimeProgress": bar, "backgroundRaycastBlocker": p + "/Blocker",
                             "Context": "board", "deployPriority": "High"}], [
        obj("Blocker", [fill(), image("ui/capos/panel", "#00000000")], active=False),
        obj("Content", [fill(), {"type": "UIAnimationEnableDisable", "stateCurve": "ui/capos/shown"}], [
            obj("Dim", [fill(), image("ui/capos/panel", "#000000A0")]),
            obj("Panel", [rect(size=(640, 520)), image("art/ui/popup", "#2A2F45")], [
                obj("Title", [rect(pos=(0, 205), size=(600, 70))] + text("OUT OF DICE", 50, "#FFE9A8")),
                obj("Text", [rect(pos=(0, 145), size=(580, 50))] + text("Watch a video or buy a pack to keep playing", 26, "#D8DCE8")),
                obj("Close", [rect((1, 1), (1, 1), (-36, -36), (64, 64)), image("art/ui/button", "#B03A3A"),
                              {"type": "Button", "m_TargetGraphic": panel + "/Close"}], [
                    obj("X", [rect(size=(60, 60))] + text("X", 36, "#FFFFFF")),
                ]),
                obj("RewardContainer", [rect(pos=(0, -50), size=(600, 380))], [
                    ad_button(rewards, "Free", "Dices", "board_dice", (-150, 30), (240, 240)),
                    obj("FreeDisabled", [rect(pos=(-150, 30), size=(240, 240)), image("art/ui/button", "#50505AE0")], [
                        obj("Icon", [rect(pos=(0, 20), size=(110, 110)), image("art/ui/dice", "#9A9AA8", raycast=False)]),
                        obj("Text", [rect(pos=(0, -70), size=(230, 50))] + text("NEXT VIDEO", 26, "#C8C8D0")),
                    ], active=False),
                    obj("Bar", [rect(pos=(-150, -130), size=(240, 40)), image("art/ui/bar_back", "#1A1E2E"),
                                {"type": "TimerProgressBar", "uiFill": bar + "/Fill", "uiText": bar + "/Time",
                                 "reverseProgress": True, "reverseClock": True, "sPrefix": ""}], [
                        obj("Fill", [fill(), image("art/ui/bar_fill", "#E0A020", raycast=False, m_Type="Filled",
                                                   m_FillMethod="Horizontal", m_FillAmount=0)]),
                        obj("Time", [fill(), {"type": "RichText", "m_Text": "", "m_FontSize": 26, "m_Color": "#FFFFFF",
                                              "m_Alignment": "MiddleCenter", "m_RaycastTarget": False}]),
                    ], active=False),
                    obj("Buy", [rect(pos=(150, 30), size=(240, 240)), image("art/ui/button", "#3CB043"),
                                {"type": "Button", "m_TargetGraphic": rewards + "/Buy"}], [
                        obj("Icon", [rect(pos=(0, 40), size=(110, 110)), image("art/ui/dice", raycast=False)]),
                        obj("Amount", [rect(pos=(0, -35), size=(230, 44))] + text("", 34, "#FFFFFF")),
                        obj("Gem", [rect(pos=(-40, -85), size=(40, 40)), image("art/ui/hc", raycast=False)]),
                        obj("Cost", [rect(pos=(20, -85), size=(120, 44))] + text("", 32, "#FFFFFF")),
                    ]),
                ]),
            ], active=False),
        ]),
    ], active=False)


def rig():
    root = "AdsRig"
    canvas = root + "/Canvas"
    small = root + "/ButtonsCanvas/SmallButtons"
    return {"root": obj(root, [{"type": "PopUpAdsUI", "popUp": canvas + "/PopUpAds", "hcButton": small + "/Hc",
                                "freeCardButton": small + "/FreeCard"}], [
        # The board's two small ad buttons, on the right edge between the HUD and the dice panel: with the
        # board's HUD, under the windows (the store, the capos, the events).
        obj("ButtonsCanvas", [{"type": "Canvas", "m_SortingOrder": 13},
                             {"type": "CanvasComp", "layer": "HUD", "hiddenInContexts": ["battle", "raidBattle"]}], [
            obj("SmallButtons", [fill()], [
                ad_button(small, "Hc", "BoardHc", "board_hc", (-62, 150), (100, 100), anchor=(1, 0.5)),
                ad_button(small, "FreeCard", "Card", "board_free_card", (-62, 30), (100, 100), anchor=(1, 0.5)),
            ]),
        ]),
        # The out-of-dice pop-up, over the windows.
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 24}], [popup(root)]),
    ])}


def advert():
    """The windowed stand-in advert: the whole window, a countdown and a close button."""
    root = "Advert"
    panel = root + "/Canvas/Panel"
    return {"root": obj(root, [{"type": "AdvertOverlay", "panel": panel, "txtCountdown": panel + "/Countdown",
                                "btnClose": panel + "/Close"}], [
        obj("Canvas", [{"type": "Canvas", "m_SortingOrder": 980}], [
            # Above the input blocker that holds the game while the ad plays, below the message dialogs.
            obj("Panel", [fill(), image("ui/capos/panel", "#05060AF8")], [
                obj("Frame", [rect(size=(460, 300)), image("art/ui/popup", "#1E2E4A")], [
                    obj("Title", [rect(pos=(0, 90), size=(440, 70))] + text("ADVERT", 56, "#FFE9A8")),
                    obj("Line", [rect(pos=(0, 20), size=(440, 40))] + text("A stand-in for a video", 26, "#C8D0E0")),
                ]),
                obj("Countdown", [rect(pos=(0, -120), size=(480, 50))] + text("", 32, "#FFFFFF")),
                obj("Close", [rect((1, 1), (1, 1), (-50, -50), (72, 72)), image("art/ui/button", "#B03A3A"),
                              {"type": "Button", "m_TargetGraphic": panel + "/Close"}], [
                    obj("X", [rect(size=(64, 64))] + text("X", 40, "#FFFFFF")),
                ]),
            ]),
        ]),
    ])}


def main():
    os.makedirs(OUT, exist_ok=True)
    catalogue = {"templates": {"ads/AdsRig": "AdsRig.template.json", "ads/Advert": "Advert.template.json"}}
    for name, value in (("catalogue.json", catalogue), ("AdsRig.template.json", rig()), ("Advert.template.json", advert())):
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
            json.dump(value, out, indent=1)
            out.write("\n")


if __name__ == "__main__":
    main()
