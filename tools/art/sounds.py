#!/usr/bin/env python3
"""Generates the stand-in sound clips of the game: one short effect per effect id, the reward loop,
and the music pieces with their layers, as 16-bit mono WAV files at 11025 Hz under content/ui/audio/clips/, and
the "sounds" catalogue that names them (content/ui/audio/sounds.json).

Everything is synthesised from sine waves, simple envelopes and seeded noise, so the output is the
same on every run. Python standard library only.

    tools/art/sounds.py            # writes into the repository's content folder
    tools/art/sounds.py --out DIR  # writes DIR/clips/*.wav and DIR/sounds.json
"""

import argparse
import json
import math
import os
import random
import struct
import wave

RATE = 11025
TAU = 2.0 * math.pi

# --- Building blocks -----------------------------------------------------------------------------


def note(n):
    """Frequency of a note given as semitones from A4."""
    return 440.0 * 2.0 ** (n / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def tone(freq, seconds, amp=0.5, attack=0.005, decay=None, shape="sine", vibrato=0.0, slide=0.0):
    """A tone with a short attack and an exponential (or no) decay; `slide` bends the pitch by that
    many semitones over the tone."""
    count = int(round(seconds * RATE))
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = freq * 2.0 ** ((slide * t / seconds) / 12.0) if slide else freq
        if vibrato:
            f *= 1.0 + 0.02 * math.sin(TAU * vibrato * t)
        phase += TAU * f / RATE
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.4
        elif shape == "triangle":
            v = 2.0 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        # a few milliseconds of release so nothing clicks at the end
        tail = (count - i) / (0.004 * RATE)
        env *= min(1.0, tail)
        out.append(amp * env * v)
    return out


def noise(seconds, amp=0.4, decay=0.05, seed=1, smooth=0.0):
    rng = random.Random(seed)
    count = int(round(seconds * RATE))
    out = []
    last = 0.0
    for i in range(count):
        t = i / RATE
        v = rng.uniform(-1.0, 1.0)
        last = smooth * last + (1.0 - smooth) * v
        out.append(amp * last * math.exp(-t / decay))
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    out = [0.0] * length
    for track in tracks:
        for i, v in enumerate(track):
            out[i] += v
    return out


def seq(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def at(seconds, track, total):
    """Places `track` at an offset in a clip of `total` seconds."""
    out = silence(total)
    start = int(round(seconds * RATE))
    for i, v in enumerate(track):
        if start + i < len(out):
            out[start + i] += v
    return out


def write_wav(path, samples):
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v * scale)) * 32767)) for v in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    return len(samples)


# --- Effects -------------------------------------------------------------------------------------


def click(n, length=0.08):
    return tone(note(n), length, amp=0.6, decay=0.02)


def chime(notes, step=0.06, length=0.35, shape="sine"):
    total = step * (len(notes) - 1) + length
    return mix(*[at(i * step, tone(note(n), length, amp=0.35, decay=0.12, shape=shape), total) for i, n in enumerate(notes)])


def thud(n=-24, length=0.25, seed=3):
    return mix(tone(note(n), length, amp=0.7, decay=0.06, slide=-5), noise(length, amp=0.3, decay=0.03, seed=seed, smooth=0.6))


def whoosh(length=0.3, seed=5):
    return noise(length, amp=0.5, decay=length / 2.5, seed=seed, smooth=0.85)


def voice(base, length=0.45):
    """A capo's stand-in voice: a vowel-like buzz with vibrato and a falling pitch."""
    return mix(tone(note(base), length, amp=0.35, decay=0.3, shape="triangle", vibrato=6, slide=-3),
               tone(note(base + 19), length, amp=0.12, decay=0.2, vibrato=6, slide=-3))


def gunshots(count, seed):
    total = 0.12 * count + 0.2
    return mix(*[at(i * 0.12, noise(0.15, amp=0.7, decay=0.03, seed=seed + i, smooth=0.2), total) for i in range(count)])


# Effects by id name; names missing here (unused, deprecated, the capo voice slots nothing plays) share
# one generic blip.
EFFECTS = {
    "MAIN_BUTTON_UI": lambda: click(3),
    "UI_BUTTON_DICE": lambda: click(-2, 0.1),
    "UI_BUTTON_COLLECT": lambda: chime([7, 14], 0.05, 0.2),
    "UI_BUTTON_POSITIVE": lambda: chime([3, 10], 0.05, 0.18),
    "UI_BUTTON_NEGATIVE": lambda: chime([3, -2], 0.05, 0.18, "triangle"),
    "DICE_THROW": lambda: seq(whoosh(0.18, 11), noise(0.12, 0.5, 0.04, 12, 0.3)),
    "DICE_COLLISION": lambda: noise(0.08, 0.7, 0.015, 13, 0.1),
    "TOKEN_MOVEMENT": lambda: tone(note(-5), 0.1, 0.5, decay=0.03, shape="triangle"),
    "TOKEN_LANDING_REGULAR": lambda: thud(-19, 0.2, 14),
    "TOKEN_LANDING_SPECIAL": lambda: mix(thud(-19, 0.3, 15), at(0.05, chime([12, 16, 19]), 0.45)),
    "HOUSING_UPGRADE_MONEY": lambda: chime([12, 19, 24, 31], 0.05, 0.3),
    "HOUSING_UPGRADE_CONSTRUCTION": lambda: seq(thud(-14, 0.12, 16), thud(-12, 0.12, 17), thud(-10, 0.2, 18)),
    "UI_BUTTON_CLICK_IN": lambda: click(8, 0.06),
    "UI_BUTTON_CLICK_OUT": lambda: click(1, 0.06),
    "HC_RECEIVE": lambda: chime([19, 26, 31], 0.07, 0.4),
    "BATTLE_PREP_CAPOSELECT_START": lambda: chime([0, 7], 0.08, 0.25, "triangle"),
    "BATTLE_PREP_CAPOSELECT_ONDROP": lambda: thud(-12, 0.18, 19),
    "TASK_MAINBARPROGRESS": lambda: tone(note(10), 0.25, 0.4, decay=0.1, slide=7),
    "UI_CAPO_ONLEVELUP": lambda: chime([0, 4, 7, 12, 16], 0.06, 0.35),
    "BATTLE_GUNSHOTS_FEWCAPOS": lambda: gunshots(3, 20),
    "DIALOGE_BOX_IN": lambda: tone(note(2), 0.15, 0.4, decay=0.08, slide=5),
    "DIALOGE_BOX_OUT": lambda: tone(note(7), 0.15, 0.4, decay=0.08, slide=-5),
    "INTRO_COIN_ANIMATION": lambda: chime([14, 21, 26, 21, 26], 0.09, 0.3),
    "INTRO_DICE_APPEAR": lambda: seq(whoosh(0.25, 21), click(5, 0.08)),
    "INTRO_DIAMOND_BREAK": lambda: mix(noise(0.4, 0.5, 0.1, 22, 0.0), chime([24, 28, 31], 0.04, 0.3)),
    "START_BATTLE": lambda: mix(thud(-24, 0.6, 23), at(0.1, chime([-5, 2, 7], 0.1, 0.5, "square"), 0.8)),
    "HOUSE_APPER": lambda: seq(whoosh(0.2, 24), thud(-17, 0.2, 25)),
    "BOARD_COMPLETE": lambda: chime([0, 4, 7, 12, 7, 12, 16], 0.1, 0.5),
    "SC_RECEIVE": lambda: chime([12, 19], 0.06, 0.3),
    "BATTLE_BUFF_ALL_CAPOS": lambda: tone(note(0), 0.5, 0.4, decay=0.25, slide=12),
    "BATTLE_DAMAGE_ALL_CAPOS": lambda: mix(thud(-20, 0.4, 26), noise(0.3, 0.4, 0.08, 27, 0.4)),
    "BATTLE_DEBUFF_ALL_CAPOS": lambda: tone(note(5), 0.5, 0.4, decay=0.25, slide=-12, shape="triangle"),
    "BATTLE_HEAL_ALL_CAPOS": lambda: chime([7, 12, 16, 19], 0.08, 0.4),
    "BATTLE_REVIVE_ALL_CAPOS": lambda: chime([0, 7, 12, 19, 24], 0.08, 0.45),
    "BATTLE_SHIELD_ALL_CAPOS": lambda: tone(note(-5), 0.45, 0.4, decay=0.25, shape="square", vibrato=8),
    "BATTLE_SKILL_CAPTAIN": lambda: mix(whoosh(0.3, 28), at(0.1, chime([2, 9, 14], 0.06, 0.3), 0.5)),
    "BATTLE_UI_SHOWTIME": lambda: chime([-5, 0, 4, 7], 0.12, 0.4, "square"),
    "CARD_TO_HAND": lambda: whoosh(0.18, 29),
    "CARD_USE": lambda: seq(whoosh(0.15, 30), click(10, 0.08)),
    "BATTLE_CAPO_FAINT_FEMALE": lambda: tone(note(12), 0.5, 0.4, decay=0.3, shape="triangle", vibrato=5, slide=-9),
    "BATTLE_CAPO_FAINT_MALE": lambda: tone(note(0), 0.5, 0.4, decay=0.3, shape="triangle", vibrato=5, slide=-9),
    "CAPO_VOICE_KEVIN": lambda: voice(-5),
    "CAPO_VOICE_GASTON": lambda: voice(-9),
    "CAPO_VOICE_ANASTACIA": lambda: voice(5),
    "CAPO_VOICE_LUCY": lambda: voice(8),
    "CAPO_VOICE_FIRET": lambda: voice(-2),
    "CAPO_VOICE_VICENCIO": lambda: voice(-7),
    "CAPO_VOICE_LILLOVE": lambda: voice(10),
    "CAPO_VOICE_SOPHIE": lambda: voice(3),
    "CAPO_VOICE_MUSASHI": lambda: voice(-12),
    "HC_POP_ONCE": lambda: chime([24, 31], 0.04, 0.25),
    "CARD_FLY": lambda: whoosh(0.35, 31),
    "HOUSE_DESTROY": lambda: mix(thud(-26, 0.6, 32), noise(0.6, 0.5, 0.2, 33, 0.5)),
    "Intro_Combat_Victory": lambda: chime([0, 4, 7, 12], 0.12, 0.6, "square"),
    "Intro_Combat_Defeat": lambda: chime([7, 3, 0, -5], 0.15, 0.6, "triangle"),
    "CARD_SWIPE": lambda: whoosh(0.2, 34),
    "CASE_OPEN": lambda: seq(click(-7, 0.06), chime([12, 16, 19], 0.05, 0.3)),
    "CASE_RECLAIM": lambda: chime([19, 24, 28, 31], 0.05, 0.35),
    "BANK_REWARD": lambda: chime([12, 19, 24], 0.08, 0.4),
    "BANKBOX_OPEN": lambda: seq(thud(-15, 0.15, 35), chime([14, 19, 26], 0.06, 0.3)),
    "RAID_ENDED_POPUP": lambda: chime([7, 4, 7, 12], 0.1, 0.4),
    "CAPO_NOT_AVAILABLE": lambda: tone(note(-10), 0.25, 0.5, decay=0.1, shape="square"),
    "CARD_REROLL": lambda: seq(whoosh(0.12, 36), whoosh(0.12, 37), click(7, 0.06)),
    "BANK_UPGRADE": lambda: chime([5, 12, 17, 24], 0.06, 0.35),
    "BUSINESS_UPGRADE": lambda: chime([2, 9, 14, 21], 0.06, 0.35),
    "BANK_LANDING": lambda: mix(thud(-17, 0.25, 38), at(0.05, chime([17, 24]), 0.45)),
    "TRICKSTER_USE": lambda: tone(note(0), 0.4, 0.4, decay=0.2, shape="triangle", vibrato=12, slide=12),
    "CARD_GET": lambda: seq(whoosh(0.12, 39), chime([12, 19], 0.05, 0.25)),
    "CARD_DISCARD": lambda: seq(whoosh(0.15, 40), click(-5, 0.06)),
    "MENUBUTTONS_CLICK": lambda: click(5, 0.07),
    "NEW_CAPO": lambda: chime([0, 7, 12, 16, 19, 24], 0.08, 0.5),
    "BOARD_COMPLETE_STING": lambda: chime([0, 12, 7, 19, 24], 0.12, 0.6, "square"),
    "CAPO_DRAG": lambda: whoosh(0.15, 41),
    "CLICK_LOCKED": lambda: tone(note(-14), 0.12, 0.5, decay=0.04, shape="square"),
    "Battle_AVAILABLE": lambda: chime([0, 7, 0, 7], 0.1, 0.3, "square"),
}

# --- Music ---------------------------------------------------------------------------------------

BEAT = 0.5  # seconds per beat (120 bpm)


def bar_pattern(chords, pattern, seconds_per_chord, make):
    """One voice over a chord progression: `pattern` lists (beat offset, chord tone index, octave) per chord."""
    total = seconds_per_chord * len(chords)
    parts = []
    for c, chord in enumerate(chords):
        for offset, index, octave in pattern:
            n = chord[index % len(chord)] + 12 * octave
            parts.append(at(c * seconds_per_chord + offset * BEAT, make(n), total))
    return mix(*parts)


def bass(chords, seconds_per_chord=2.0, shape="triangle"):
    return bar_pattern(chords, [(0, 0, -2), (2, 0, -2)], seconds_per_chord,
                       lambda n: tone(note(n), 0.9, 0.35, decay=0.5, shape=shape))


def arp(chords, seconds_per_chord=2.0, shape="sine", amp=0.18):
    pattern = [(i * 0.5, i % 3, 0 if i < 4 else 1) for i in range(8)]
    return bar_pattern(chords, pattern, seconds_per_chord, lambda n: tone(note(n), 0.3, amp, decay=0.15, shape=shape))


def pads(chords, seconds_per_chord=2.0, amp=0.08):
    return bar_pattern(chords, [(0, 0, 0), (0, 1, 0), (0, 2, 0)], seconds_per_chord,
                       lambda n: tone(note(n), seconds_per_chord, amp, attack=0.2))


def drums(seconds, seed, beat=BEAT):
    hits = []
    for i in range(int(seconds / beat)):
        hits.append(at(i * beat, noise(0.12, 0.35 if i % 2 == 0 else 0.2, 0.03, seed + i, 0.5 if i % 2 == 0 else 0.0), seconds))
    return mix(*hits)


C, AM, F, G = [3, 7, 10], [0, 3, 7], [8, 12, 15], [10, 14, 17]  # C major, A minor, F major, G major (from A4)
DM, EM, BB = [5, 8, 12], [7, 10, 14], [1, 5, 8]


def fit(samples, seconds):
    count = int(round(seconds * RATE))
    return (samples + silence(seconds))[:count]


def music():
    """Pieces by id name: a list of layers (each a list of samples)."""
    board = [C, AM, F, G]
    combat = [AM, EM, AM, DM]
    boss = [AM, BB, AM, EM]
    return {
        "Loop_Board_Gameplay": [fit(mix(bass(board), pads(board)), 8.0), fit(arp(board), 8.0)],
        "Intro_Combat": [fit(mix(chime([-12, -5, 0], 0.4, 1.2, "square"), drums(3.0, 100, 0.25)), 3.0)],
        "INDIRECT_Loop_Combat": [fit(mix(bass(combat, shape="square"), drums(8.0, 200)), 8.0),
                                 fit(arp(combat, shape="triangle"), 8.0)],
        "Intro_Combat_Victory": [fit(chime([0, 4, 7, 12, 16, 19, 24], 0.15, 1.2, "square"), 3.0)],
        "Intro_Combat_Defeat": [fit(chime([7, 3, 0, -2, -5, -9], 0.25, 1.2, "triangle"), 3.0)],
        "INDIRECT_Loop_Combat_Wait": [fit(mix(pads(combat, amp=0.1), drums(8.0, 300, 1.0)), 8.0)],
        "Intro_Boss_Combat": [fit(mix(chime([-17, -12, -11, -12], 0.5, 1.0, "square"), drums(3.0, 400, 0.25)), 3.0)],
        "INDIRECT_Loop_Boss_Combat": [fit(mix(bass(boss, shape="square"), drums(8.0, 500, 0.25)), 8.0),
                                      fit(arp(boss, shape="square", amp=0.12), 8.0)],
        "Loop_Loading": [fit(mix(pads([C, F], 2.0, 0.1), arp([C, F], 2.0, amp=0.1)), 4.0)],
        "Loop_Raid": [fit(mix(bass([DM, BB, C, AM]), arp([DM, BB, C, AM], shape="triangle"), drums(8.0, 600)), 8.0)],
    }


def shimmer():
    total = 2.0
    return mix(*[at(i * 0.125, tone(note(24 + [0, 4, 7, 12][i % 4]), 0.3, 0.15, decay=0.1), total) for i in range(16)])


# --- Output --------------------------------------------------------------------------------------


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(root, "content", "ui", "audio"))
    args = parser.parse_args()
    clips_dir = os.path.join(args.out, "clips")
    os.makedirs(clips_dir, exist_ok=True)

    sounds = {}

    def emit(name, samples):
        file = name.lower() + ".wav"
        os.makedirs(os.path.dirname(os.path.join(clips_dir, file)), exist_ok=True)
        count = write_wav(os.path.join(clips_dir, file), samples)
        sounds["ui/audio/" + name] = {"frequency": RATE, "samples": count, "file": "clips/" + file}

    for name, make in EFFECTS.items():
        emit("sfx/" + name, make())
    emit("sfx/generic", click(0, 0.1))
    emit("loop/REWARD_SHIMMER", shimmer())
    for name, layers in music().items():
        for j, layer in enumerate(layers):
            emit("music/" + name + "_" + str(j), layer)

    with open(os.path.join(args.out, "sounds.json"), "w") as out:
        out.write("{\n  \"sounds\": {\n")
        out.write(",\n".join("    " + json.dumps(k) + ": " + json.dumps(v) for k, v in sorted(sounds.items())))
        out.write("\n  }\n}\n")


if __name__ == "__main__":
    main()
