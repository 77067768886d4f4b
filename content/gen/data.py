"""Writes the description files: particle emitters (.plist), armatures (.ExportJson), the
UI-editor panel (.csb), the fruit-cutting table (.csv), the font and its licence."""
import json
import os
import shutil
from xml.sax.saxutils import escape

# --- particles ----------------------------------------------------------------------

BASE = {
    "maxParticles": 40, "duration": -1.0, "particleLifespan": 1.0, "particleLifespanVariance": 0.2,
    "angle": 270.0, "angleVariance": 10.0, "speed": 100.0, "speedVariance": 20.0,
    "gravityx": 0.0, "gravityy": 0.0, "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "sourcePositionVariancex": 4.0, "sourcePositionVariancey": 4.0,
    "startColor": (1, 1, 1, 1), "startColorVariance": (0, 0, 0, 0),
    "finishColor": (1, 1, 1, 0), "finishColorVariance": (0, 0, 0, 0),
    "startParticleSize": 12.0, "startParticleSizeVariance": 4.0,
    "finishParticleSize": 8.0, "finishParticleSizeVariance": 2.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "emitterType": 0, "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "blendFuncSource": 770, "blendFuncDestination": 771,
}

PRESETS = {
    # sparkle burst of white and gold stars; stops by itself
    "wirteParticle": dict(maxParticles=50, duration=0.5, particleLifespan=0.8, angle=90.0, angleVariance=180.0,
                          speed=170.0, speedVariance=60.0, startColor=(1, 1, 1, 1), startColorVariance=(0, 0.1, 0.3, 0),
                          finishColor=(1, 0.85, 0.3, 0), startParticleSize=30.0, finishParticleSize=6.0,
                          rotationEnd=180.0, rotationEndVariance=90.0, blendFuncDestination=1),
    "decorateParticle": dict(maxParticles=45, duration=0.4, particleLifespan=0.9, angle=90.0, angleVariance=70.0,
                             speed=230.0, speedVariance=70.0, gravityy=-420.0, startColor=(1, 0.6, 0.8, 1),
                             startColorVariance=(0.3, 0.4, 0.4, 0), finishColor=(1, 1, 0.6, 0.2),
                             startParticleSize=24.0, finishParticleSize=14.0, rotationEnd=360.0, rotationEndVariance=180.0),
    "chosen": dict(maxParticles=40, duration=0.8, particleLifespan=0.8, emitterType=1, angle=90.0,
                   angleVariance=180.0, maxRadius=130.0,
                   maxRadiusVariance=10.0, minRadius=10.0, rotatePerSecond=200.0, rotatePerSecondVariance=40.0,
                   startColor=(1, 0.95, 0.6, 1), finishColor=(1, 0.6, 0.9, 0), startParticleSize=26.0,
                   finishParticleSize=8.0, blendFuncDestination=1),
    "biting": dict(maxParticles=18, duration=0.15, particleLifespan=0.6, angle=90.0, angleVariance=70.0,
                   speed=160.0, speedVariance=50.0, gravityy=-700.0, startColor=(0.85, 0.62, 0.38, 1),
                   startColorVariance=(0.1, 0.1, 0.1, 0), finishColor=(0.85, 0.62, 0.38, 0.6),
                   startParticleSize=14.0, finishParticleSize=10.0, rotationEndVariance=180.0),
    "saltParticle": dict(maxParticles=40, particleLifespan=1.0, angle=270.0, angleVariance=4.0, speed=120.0,
                         gravityy=-200.0, sourcePositionVariancex=10.0, startParticleSize=6.0, finishParticleSize=5.0,
                         finishColor=(1, 1, 1, 0.7)),
    "flour": dict(maxParticles=90, particleLifespan=1.2, angle=270.0, angleVariance=8.0, speed=90.0,
                  speedVariance=30.0, gravityy=-120.0, sourcePositionVariancex=12.0, startColor=(1, 1, 1, 0.9),
                  startParticleSize=14.0, finishParticleSize=28.0),
    "poursugar": dict(maxParticles=70, particleLifespan=1.0, angle=270.0, angleVariance=6.0, speed=130.0,
                      gravityy=-300.0, sourcePositionVariancex=8.0, startParticleSize=8.0, finishParticleSize=6.0,
                      finishColor=(1, 1, 1, 0.8)),
    "powder": dict(maxParticles=160, particleLifespan=1.5, angle=270.0, angleVariance=3.0, speed=60.0,
                   speedVariance=20.0, gravityy=-80.0, sourcePositionVariancex=110.0, sourcePositionVariancey=6.0,
                   startColor=(1, 1, 1, 0.85), startParticleSize=10.0, finishParticleSize=20.0),
    "ice": dict(maxParticles=30, particleLifespan=1.2, angle=270.0, angleVariance=25.0, speed=60.0,
                gravityy=-600.0, sourcePositionVariancex=30.0, startParticleSize=24.0, finishParticleSize=22.0,
                finishColor=(1, 1, 1, 1), rotationEndVariance=180.0),
    "pourJuiceRight": dict(maxParticles=70, particleLifespan=0.8, angle=225.0, angleVariance=5.0, speed=180.0,
                           speedVariance=20.0, gravityy=-420.0, sourcePositionVariancex=3.0, sourcePositionVariancey=3.0,
                           startParticleSize=20.0, finishParticleSize=16.0, finishColor=(1, 1, 1, 0.9)),
    "makeice": dict(maxParticles=80, particleLifespan=1.0, angle=270.0, angleVariance=15.0, speed=70.0,
                    gravityy=-300.0, sourcePositionVariancex=60.0, startParticleSize=12.0, finishParticleSize=10.0,
                    startColor=(0.9, 0.97, 1, 1), finishColor=(0.9, 0.97, 1, 0.5)),
    "cornParticle": dict(maxParticles=20, duration=0.5, particleLifespan=0.9, angle=270.0, angleVariance=30.0,
                         speed=80.0, gravityy=-500.0, sourcePositionVariancex=30.0, startParticleSize=30.0,
                         finishParticleSize=28.0, finishColor=(1, 1, 1, 1), rotationEndVariance=180.0),
}

COLOUR_PARTS = ("Red", "Green", "Blue", "Alpha")


def particle_plist(stem):
    p = dict(BASE)
    p.update(PRESETS[stem])
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]

    def put(key, value):
        lines.append("    <key>%s</key>" % key)
        if isinstance(value, str):
            lines.append("    <string>%s</string>" % escape(value))
        elif isinstance(value, int):
            lines.append("    <integer>%d</integer>" % value)
        else:
            lines.append("    <real>%g</real>" % value)

    for key in sorted(p):
        value = p[key]
        if isinstance(value, tuple):
            base, variance = (key[:-8], "Variance") if key.endswith("Variance") else (key, "")
            for part, v in zip(COLOUR_PARTS, value):
                put(base + variance + part, float(v))
        else:
            put(key, value)
    put("textureFileName", "particle/tex/%s.png" % stem)
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


# --- armatures ------------------------------------------------------------------------

def _key(f, x=0, y=0, rot=0, sx=1, sy=1, alpha=255):
    return {"f": f, "x": x, "y": y, "rot": rot, "sx": sx, "sy": sy, "alpha": alpha}


def armature(stem):
    if stem == "loading_shake":
        stand = [_key(0, 0, 700), _key(30, 0, -40), _key(36, 0, -40, 0, 1.08, 0.9), _key(42, 0, -40)]
        f = 42
        for _ in range(3):
            stand += [_key(f + 10, 0, -40, -8), _key(f + 20, 0, -40, 8), _key(f + 30, 0, -40, 0)]
            f += 30
        stand += [_key(f + 12, 0, -40, 0, 0.92, 1.1), _key(f + 24, 0, -40, 0, 1.05, 0.95), _key(168, 0, -40)]
        cake = [_key(0, 0, 130), _key(42, 0, 130), _key(80, 0, 138, 4), _key(120, 0, 130, -4), _key(168, 0, 130)]
        cherry = [_key(0, 0, 100, 0, 1, 1, 0), _key(40, 0, 160, 0, 1, 1, 0), _key(60, 0, 100, 0, 1.2, 1.2, 255),
                  _key(70, 0, 100), _key(168, 0, 100)]
        return {"fps": 60, "armatures": [{
            "name": "loading_shake", "size": [360, 420], "anchor": [0.5, 0.5],
            "bones": [
                {"name": "stand", "parent": "", "display": "loading/loading_shake/stand.png", "x": 0, "y": -40, "z": 0},
                {"name": "cake", "parent": "stand", "display": "loading/loading_shake/cake.png", "x": 0, "y": 130, "z": 1},
                {"name": "cherry", "parent": "cake", "display": "loading/loading_shake/cherry.png", "x": 0, "y": 100, "z": 2}],
            "movements": [{"name": "tamblix_game", "frames": 168, "loop": False,
                           "tracks": {"stand": stand, "cake": cake, "cherry": cherry}}]}]}
    if stem == "ccats":
        return {"fps": 60, "armatures": [{
            "name": "ccats", "size": [200, 200], "anchor": [0.5, 0.5],
            "bones": [{"name": "cat", "parent": "", "display": "res/npc/ccats/ccats.png", "x": 0, "y": 0, "z": 0}],
            "movements": [{"name": "stand", "frames": 1, "loop": True, "tracks": {"cat": [_key(0)]}}]}]}
    if stem == "boy":
        legs = lambda a: [_key(0, 0, -70, a), _key(20, 0, -70, -a), _key(40, 0, -70, a)]
        return {"fps": 60, "armatures": [{
            "name": "boy", "size": [160, 330], "anchor": [0.5, 0.0],
            "bones": [
                {"name": "body", "parent": "", "display": "res/npc/boy/body.png", "x": 0, "y": 170, "z": 1},
                {"name": "head", "parent": "body", "display": "res/npc/boy/head.png", "x": 0, "y": 110, "z": 2},
                {"name": "leg_l", "parent": "body", "display": "res/npc/boy/leg.png", "x": -22, "y": -70, "z": 0},
                {"name": "leg_r", "parent": "body", "display": "res/npc/boy/leg.png", "x": 22, "y": -70, "z": 0}],
            "movements": [
                {"name": "walk", "frames": 40, "loop": True, "tracks": {
                    "body": [_key(0, 0, 170), _key(10, 0, 176), _key(20, 0, 170), _key(30, 0, 176), _key(40, 0, 170)],
                    "leg_l": [dict(k, x=-22) for k in legs(20)], "leg_r": [dict(k, x=22) for k in legs(-20)]}},
                {"name": "stand by", "frames": 60, "loop": True, "tracks": {
                    "body": [_key(0, 0, 170), _key(30, 0, 170, 0, 1.0, 1.03), _key(60, 0, 170)],
                    "head": [_key(0, 0, 110), _key(30, 0, 110, 3), _key(60, 0, 110)]}}]}]}
    if stem.startswith("npc"):
        return {"fps": 60, "armatures": [npc(stem)]}
    raise ValueError(stem)


# The customers: a child standing on its feet (anchor at the feet), facing the player, who walks in
# from the right. The front arm (left on the screen) hangs from its shoulder; at its tip the hand
# "MS" takes the served dessert, and "milkshake", a second hand on the same spot drawn above it,
# takes the served drink, so a hand always holds what was given.
NPC_MOVEMENTS = {
    "walk": True, "breath": True, "happy": True, "jump": True, "good": True, "say_hi": True,
    "run": True, "eat": False, "anger": True, "disappointment": True, "na": True, "take": True,
    "stand by": True, "food": True,
}


def npc(stem):
    part = lambda name: "res/npc/%s/%s.png" % (stem, name)
    body_y = 205
    bones = [
        {"name": "leg_b", "parent": "", "display": part("leg"), "x": 24, "y": 78, "z": 0},
        {"name": "leg_f", "parent": "", "display": part("leg"), "x": -24, "y": 78, "z": 1},
        {"name": "shoulder_b", "parent": "", "display": part("sleeve"), "x": 52, "y": 262, "z": 2},
        {"name": "arm_b", "parent": "shoulder_b", "display": part("arm"), "x": 0, "y": -52, "z": 3},
        {"name": "hand_b", "parent": "arm_b", "display": part("hand"), "x": 0, "y": -58, "z": 4},
        {"name": "body", "parent": "", "display": part("body"), "x": 0, "y": body_y, "z": 5},
        {"name": "head", "parent": "body", "display": part("head"), "x": 0, "y": 150, "z": 6},
        {"name": "shoulder_f", "parent": "", "display": part("sleeve"), "x": -52, "y": 262, "z": 7},
        {"name": "arm_f", "parent": "shoulder_f", "display": part("arm"), "x": 0, "y": -52, "z": 8},
        {"name": "MS", "parent": "arm_f", "display": part("hand"), "x": 0, "y": -58, "z": 9},
        {"name": "milkshake", "parent": "MS", "display": part("hand"), "x": 0, "y": 0, "z": 10},
    ]
    rest = {b["name"]: b for b in bones}

    def key(bone, f, dx=0, dy=0, rot=0, sx=1, sy=1):
        b = rest[bone]
        return _key(f, b["x"] + dx, b["y"] + dy, rot, sx, sy)

    def swing(bone, frames, angle, dy=0):
        q = frames // 4
        return [key(bone, 0, 0, dy, 0), key(bone, q, 0, dy, angle), key(bone, 2 * q, 0, dy, 0),
                key(bone, 3 * q, 0, dy, -angle), key(bone, frames, 0, dy, 0)]

    def bob(bone, frames, up, sy=1):
        h = frames // 2
        return [key(bone, 0), key(bone, h, 0, up, 0, 1, sy), key(bone, frames)]

    def walking(frames, angle, arms=True):
        t = {"leg_f": swing("leg_f", frames, angle), "leg_b": swing("leg_b", frames, -angle),
             "body": [key("body", 0), key("body", frames // 4, 0, 6), key("body", frames // 2),
                      key("body", 3 * frames // 4, 0, 6), key("body", frames)]}
        if arms:
            t["shoulder_f"] = swing("shoulder_f", frames, -angle)
            t["shoulder_b"] = swing("shoulder_b", frames, angle)
        return t

    def holding(frames, angle):
        t = walking(frames, 18, arms=False)
        t["shoulder_f"] = [key("shoulder_f", 0, 0, 0, angle), key("shoulder_f", frames // 2, 0, 4, angle),
                           key("shoulder_f", frames, 0, 0, angle)]
        t["shoulder_b"] = swing("shoulder_b", frames, 18)
        return t

    def breathing(frames):
        return {"body": bob("body", frames, 2, 1.02), "head": bob("head", frames, 3),
                "shoulder_f": bob("shoulder_f", frames, 3), "shoulder_b": bob("shoulder_b", frames, 3)}

    movements = {
        "walk": (40, walking(40, 22)),
        "run": (24, walking(24, 34)),
        "breath": (60, breathing(60)),
        "stand by": (60, breathing(60)),
        "happy": (40, {"body": bob("body", 40, 14), "head": swing("head", 40, 8),
                       "shoulder_f": [key("shoulder_f", 0, 0, 0, 150), key("shoulder_f", 20, 0, 14, 170),
                                      key("shoulder_f", 40, 0, 0, 150)],
                       "shoulder_b": [key("shoulder_b", 0, 0, 0, -150), key("shoulder_b", 20, 0, 14, -170),
                                      key("shoulder_b", 40, 0, 0, -150)]}),
        "jump": (40, {"body": bob("body", 40, 40), "head": bob("head", 40, 0),
                      "shoulder_f": [key("shoulder_f", 0), key("shoulder_f", 20, 0, 40, 160), key("shoulder_f", 40)],
                      "shoulder_b": [key("shoulder_b", 0), key("shoulder_b", 20, 0, 40, -160), key("shoulder_b", 40)],
                      "leg_f": bob("leg_f", 40, 30), "leg_b": bob("leg_b", 40, 30)}),
        "good": (60, {"shoulder_f": [key("shoulder_f", 0), key("shoulder_f", 15, 0, 0, 120),
                                     key("shoulder_f", 45, 0, 0, 120), key("shoulder_f", 60)],
                      "head": swing("head", 60, 6)}),
        "say_hi": (40, {"shoulder_f": [key("shoulder_f", 0, 0, 0, 150), key("shoulder_f", 10, 0, 0, 175),
                                       key("shoulder_f", 20, 0, 0, 150), key("shoulder_f", 30, 0, 0, 175),
                                       key("shoulder_f", 40, 0, 0, 150)],
                        "head": bob("head", 40, 4)}),
        "eat": (60, {"shoulder_f": [key("shoulder_f", 0, 0, 0, 70), key("shoulder_f", 20, 0, 0, 150),
                                    key("shoulder_f", 40, 0, 0, 150), key("shoulder_f", 60, 0, 0, 70)],
                     "head": [key("head", 0), key("head", 20, 0, 0, -8), key("head", 30, 0, 0, 4),
                              key("head", 40, 0, 0, -8), key("head", 60)]}),
        "anger": (30, {"head": swing("head", 30, 10), "body": bob("body", 30, 4),
                       "shoulder_f": [key("shoulder_f", 0, 0, 0, 30), key("shoulder_f", 15, 0, 0, 45),
                                      key("shoulder_f", 30, 0, 0, 30)],
                       "shoulder_b": [key("shoulder_b", 0, 0, 0, -30), key("shoulder_b", 15, 0, 0, -45),
                                      key("shoulder_b", 30, 0, 0, -30)]}),
        "disappointment": (60, {"head": [key("head", 0), key("head", 30, 0, -10, 12), key("head", 60)],
                                "body": [key("body", 0), key("body", 30, 0, -6, 0, 1, 0.97), key("body", 60)]}),
        "na": (30, {"shoulder_f": [key("shoulder_f", 0, 0, 0, 80), key("shoulder_f", 15, 0, 0, 95),
                                   key("shoulder_f", 30, 0, 0, 80)],
                    "body": bob("body", 30, 2)}),
        "take": (40, holding(40, 75)),
        "food": (40, holding(40, 75)),
    }
    assert set(movements) == set(NPC_MOVEMENTS)
    out = []
    for name, (frames, tracks) in movements.items():
        out.append({"name": name, "frames": frames, "loop": NPC_MOVEMENTS[name], "tracks": tracks})
    return {"name": stem, "size": [220, 430], "anchor": [0.5, 0.0], "bones": bones, "movements": out}


# --- the rate-us panel -----------------------------------------------------------------

def ratus():
    return {
        "root": {
            "type": "Node", "name": "root", "pos": [0, 0], "size": [640, 960], "swallowTouches": True,
            "children": [{
                "type": "Node", "name": "panel", "pos": [320, 480], "scale": 0,
                "children": [
                    {"type": "Sprite", "name": "bg", "picture": "ratus/panel.png", "pos": [0, 0]},
                    {"type": "Button", "name": "Button_Rate", "normal": "ratus/rate_btn.png",
                     "pressed": "ratus/rate_btn.png", "pos": [-110, -105], "z": 1},
                    {"type": "Button", "name": "Button_Cancel", "normal": "ratus/cancel_btn.png",
                     "pressed": "ratus/cancel_btn.png", "pos": [110, -105], "z": 1}]}]},
        "timeline": {
            "fps": 60,
            "animations": [{"name": "show", "start": 0, "end": 15}, {"name": "disappear", "start": 16, "end": 28}],
            "tracks": [{"node": "panel", "prop": "scale", "keys": [
                {"f": 0, "v": 0}, {"f": 10, "v": 1.05}, {"f": 15, "v": 1}, {"f": 16, "v": 1},
                {"f": 20, "v": 1.05}, {"f": 28, "v": 0}]}]}}


# --- the fruit-cutting table -----------------------------------------------------------

FRUIT_CUT_ROWS = [
    "id,fruit,cuts,x1,y1,x2,y2,x3,y3,x4,y4",
    "1,apple,3,37,120,-37,120,0,0,0,0",
    "2,avocado,2,0,120,0,0,0,0,0,0",
    "3,banana,4,55,80,0,80,-55,80,0,0",
    "4,blueberry,2,0,120,0,0,0,0,0,0",
    "5,grape,2,0,120,0,0,0,0,0,0",
    "6,green_apple,3,37,120,-37,120,0,0,0,0",
    "7,kiwi,3,37,120,-37,120,0,0,0,0",
    "8,lemon,3,37,120,-37,120,0,0,0,0",
    "9,lime,3,37,120,-37,120,0,0,0,0",
    "10,orange,4,55,120,0,120,-55,120,0,0",
    "11,peach,3,37,120,-37,120,0,0,0,0",
    "12,pineapple,5,66,120,22,120,-22,120,-66,120",
    "13,raspberry,2,0,120,0,0,0,0,0,0",
    "14,strawberry,3,37,120,-37,120,0,0,0,0",
    "15,watermelon,5,66,120,22,120,-22,120,-66,120",
]


def make(out_path, name, entry):
    kind = entry["kind"]
    stem = os.path.basename(name).rsplit(".", 1)[0]
    if kind == "particle":
        data = particle_plist(stem)
    elif kind == "armature":
        data = json.dumps(armature(stem), indent=1)
    elif kind == "editor":
        data = json.dumps(ratus(), indent=1)
    elif kind == "csv":
        with open(out_path, "wb") as f:
            f.write(("\r\n".join(FRUIT_CUT_ROWS) + "\r\n").encode("ascii"))
        return
    elif kind == "font":
        shutil.copyfile(entry["from"], out_path)
        return
    elif kind == "text":
        with open(entry["from"], encoding="utf-8") as f:
            data = ("Chewy.ttf is a copy of Comic Neue Bold (Debian package fonts-comic-neue),\n"
                    "kept under the name the game asks for. Its licence follows.\n\n" + f.read())
    else:
        raise ValueError(kind)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(data)
