"""Makes the game's sounds: spoken voice-overs with espeak-ng, short synthesised effects and
two little melodies, all encoded to MP3 with lame (mono, 22.05 kHz)."""
import array
import math
import os
import random
import re
import subprocess
import wave

RATE = 22050
ESPEAK = "espeak-ng"
LAME = "lame"

CUSTOMER = ["Mmm, yummy!", "I want a cake pop!", "Thank you!", "Delicious!", "Can I have a cupcake?",
            "This is great!", "I love it!", "Wow!", "So sweet!", "Hooray!", "Yum yum!", "One more please!",
            "Hello there!", "Looks tasty!", "I'm so hungry!", "Nice and cold!", "Super!", "Thank you so much!",
            "It's perfect!", "Oh yes!", "Lovely!"]
VOICES = ["en-us+f3", "en-us+m3", "en-us+f2", "en-us+m1", "en-us+f4"]


def spoken_text(name):
    """The words a voice-over file says: its file name without the extension, a leading step
    number or the underscores."""
    stem = os.path.basename(name)
    stem = stem[:stem.rindex(".")]
    stem = re.sub(r"^\d+ ", "", stem)
    return stem.replace("_", " ")


def _write_wav(path, samples):
    data = array.array("h", (int(max(-1.0, min(1.0, s)) * 30000) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def _encode(wav, mp3, kbps):
    subprocess.run([LAME, "--quiet", "-m", "m", "-b", str(kbps), wav, mp3], check=True)


# --- synthesis ------------------------------------------------------------------

def _note(f):
    return 440.0 * 2 ** ((f - 69) / 12.0)


def _tone(buf, start, dur, freq, amp, shape="sine", decay=6.0, attack=0.005, bend=0.0):
    n0, n = int(start * RATE), int(dur * RATE)
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + bend * t / max(dur, 1e-3))
        ph += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(ph)
        elif shape == "tri":
            v = 2 / math.pi * math.asin(math.sin(ph))
        else:
            v = 0.6 if math.sin(ph) >= 0 else -0.6
        env = min(1.0, t / attack) * math.exp(-decay * t)
        if n0 + i < len(buf):
            buf[n0 + i] += amp * env * v


def _noise(buf, start, dur, amp, r, smooth=0.0, decay=0.0, mod=None):
    n0, n = int(start * RATE), int(dur * RATE)
    last = 0.0
    for i in range(n):
        t = i / RATE
        x = r.uniform(-1, 1)
        last = smooth * last + (1 - smooth) * x
        env = math.exp(-decay * t) * (mod(t) if mod else 1.0)
        if n0 + i < len(buf):
            buf[n0 + i] += amp * env * last


def synth(kind, v, dur, seed):
    r = random.Random(seed)
    buf = [0.0] * int(dur * RATE)
    v = int(v)
    if kind == "chime":
        base = [76, 79, 84][(v - 1) % 3]
        _tone(buf, 0, dur, _note(base), 0.5, decay=7)
        _tone(buf, 0, dur, _note(base + 12), 0.2, decay=9)
    elif kind == "tune" or kind == "music":
        melodies = {
            1: [72, 76, 79, 76, 77, 74, 72, 74, 76, 79, 81, 79, 77, 76, 74, 72],
            2: [67, 69, 72, 69, 74, 72, 69, 67, 65, 67, 69, 72, 71, 67, 69, 72],
            3: [79, 83, 86, 83],
        }
        mel = melodies[v]
        step = dur / len(mel)
        for i, m in enumerate(mel):
            _tone(buf, i * step, step * 1.1, _note(m), 0.32, "tri", decay=3)
            if kind == "music" and i % 2 == 0:
                _tone(buf, i * step, step * 2, _note(m - 24), 0.18, "sine", decay=2)
            if kind == "music" and i % 4 == 2:
                _noise(buf, i * step, 0.05, 0.15, r, 0.3, 60)
    elif kind == "swish":
        _noise(buf, 0, dur, 0.5, r, 0.85, 0, lambda t: math.sin(math.pi * t / dur) ** 2)
        if v == 3:
            _tone(buf, 0, dur, 300, 0.15, bend=1.5, decay=3)
    elif kind == "blip":
        _tone(buf, 0, dur, 880, 0.5, "tri", decay=14, bend=0.3)
    elif kind == "twinkle":
        for i, m in enumerate([84, 88, 91, 96, 91, 96]):
            _tone(buf, i * dur / 7, dur / 2, _note(m), 0.25, decay=10)
    elif kind == "crunch":
        for i in range(5):
            _noise(buf, i * 0.05 + r.uniform(0, 0.02), 0.06, 0.6, r, 0.2, 40)
    elif kind == "click":
        _tone(buf, 0, dur, 1500 if v == 1 else 1100, 0.5, "square", decay=45)
        _noise(buf, 0, 0.02, 0.3, r, 0.0, 200)
    elif kind == "rattle":
        for i in range(int(dur / 0.07)):
            _noise(buf, i * 0.07, 0.05, 0.45, r, 0.1, 70)
    elif kind == "squish":
        _noise(buf, 0, dur, 0.35, r, 0.96, 0, lambda t: 0.5 + 0.5 * math.sin(2 * math.pi * t * (3 + v)))
        _tone(buf, 0, dur, 180, 0.15, "sine", decay=0, bend=0.4)
    elif kind == "slidepop":
        _tone(buf, 0, 0.3, 300, 0.3, "tri", decay=2, bend=2.0)
        _tone(buf, 0.28, 0.12, 700, 0.5, "sine", decay=30)
    elif kind == "shutter":
        _noise(buf, 0, 0.04, 0.7, r, 0.2, 80)
        _noise(buf, 0.12, 0.05, 0.6, r, 0.2, 80)
    elif kind in ("pour", "fizz"):
        sm = 0.9 if v == 1 else 0.95
        _noise(buf, 0, dur, 0.4, r, sm, 0, lambda t: 0.8 + 0.2 * math.sin(2 * math.pi * 5 * t))
        if kind == "fizz":
            for _ in range(int(dur * 30)):
                _tone(buf, r.uniform(0, dur - 0.05), 0.04, r.uniform(2000, 4000), 0.08, decay=60)
    elif kind == "hiss":
        _noise(buf, 0, dur, 0.3, r, 0.3, 0)
    elif kind == "trickle":
        for _ in range(int(dur * 40)):
            _noise(buf, r.uniform(0, dur - 0.02), 0.015, 0.3, r, 0.1, 150)
    elif kind == "crack":
        _noise(buf, 0, 0.05, 0.8, r, 0.0, 60)
        _tone(buf, 0.0, 0.15, 500, 0.3, "square", decay=35, bend=-0.5)
    elif kind == "pop":
        _tone(buf, 0, dur, 400 if v == 1 else 250, 0.6, "sine", decay=25, bend=1.2)
    elif kind == "drip":
        _tone(buf, 0, dur, 900, 0.5, "sine", decay=22, bend=1.0)
    elif kind == "hum":
        _tone(buf, 0, dur, 110 if v == 1 else 90, 0.3, "tri", decay=0, attack=0.05)
        _tone(buf, 0, dur, 220, 0.1, "sine", decay=0, attack=0.05)
        _noise(buf, 0, dur, 0.05, r, 0.9)
    elif kind == "bell":
        for m, a in ((88, 0.45), (100, 0.15), (95, 0.1)):
            _tone(buf, 0, dur, _note(m), a, decay=6)
    elif kind == "ratchet":
        for i in range(int(dur / 0.06)):
            _tone(buf, i * 0.06, 0.03, 1800, 0.4, "square", decay=120)
    elif kind == "thump":
        _tone(buf, 0, dur, 90, 0.8, "sine", decay=18, bend=-0.5)
    elif kind == "rustle":
        _noise(buf, 0, dur, 0.45, r, 0.5, 0, lambda t: abs(math.sin(2 * math.pi * 7 * t)))
    elif kind == "roll":
        _noise(buf, 0, dur, 0.35, r, 0.97, 0, lambda t: 0.7 + 0.3 * math.sin(2 * math.pi * 2 * t))
    elif kind == "crackle":
        for _ in range(14):
            _noise(buf, r.uniform(0, dur - 0.03), 0.02, 0.6, r, 0.0, 200)
    elif kind == "fanfare":
        for i, m in enumerate([72, 76, 79, 84]):
            _tone(buf, i * 0.15, 0.5 if i == 3 else 0.16, _note(m), 0.35, "square", decay=4)
    elif kind == "clink":
        _tone(buf, 0, dur, 2600, 0.4, decay=20)
        _tone(buf, 0.08, dur - 0.08, 3100, 0.3, decay=25)
    elif kind == "whirr":
        _tone(buf, 0, dur, 160, 0.3, "square", decay=0, attack=0.03)
        _noise(buf, 0, dur, 0.2, r, 0.6)
    elif kind == "sip":
        for i in range(3):
            _noise(buf, i * 0.3, 0.18, 0.4, r, 0.8, 0, lambda t: math.sin(math.pi * t / 0.18))
    elif kind == "chop":
        _noise(buf, 0, 0.06, 0.7, r, 0.2, 50)
        _tone(buf, 0, 0.08, 200, 0.4, decay=40)
    elif kind == "coin":
        _tone(buf, 0, 0.1, _note(88 + v), 0.35, "square", decay=10)
        _tone(buf, 0.08, dur - 0.08, _note(93 + v), 0.35, "square", decay=8)
    elif kind == "stir":
        _noise(buf, 0, dur, 0.35, r, 0.93, 0, lambda t: 0.55 + 0.45 * math.sin(2 * math.pi * 2 * t))
    elif kind == "door":
        _tone(buf, 0, 0.2, 300, 0.2, "tri", decay=5, bend=0.6)
        _noise(buf, 0.22, 0.08, 0.6, r, 0.4, 50)
        _tone(buf, 0.22, 0.15, 120, 0.4, decay=30)
    else:
        raise ValueError("unknown sound " + kind)
    # fade the ends so that loops and one-shots start and stop without a click
    fade = min(len(buf) // 4, int(0.01 * RATE))
    for i in range(fade):
        k = i / max(1, fade)
        buf[i] *= k
        buf[-1 - i] *= k
    return buf


def make(out_path, tmp_dir, name, entry, vals, subst):
    """Makes one sound file. subst resolves "$n" references of the entry."""
    tmp = os.path.join(tmp_dir, "%d_%d.wav" % (os.getpid(), abs(hash(out_path)) % 10 ** 12))
    if entry.get("synth"):
        dur = float(entry["dur"])
        _write_wav(tmp, synth(entry["synth"], subst(entry.get("v", 1)), dur, name))
        _encode(tmp, out_path, 56 if entry["synth"] == "music" else 48)
    elif entry.get("silent"):
        _write_wav(tmp, [0.0] * int(float(entry.get("dur", 0.5)) * RATE))
        _encode(tmp, out_path, 32)
    else:
        say = entry.get("say") or spoken_text(name)
        if say == "@customer":
            say = CUSTOMER[int(vals[0]) % len(CUSTOMER)]
        voice = VOICES[int(subst(entry.get("voice", 0))) % len(VOICES)]
        subprocess.run([ESPEAK, "-v", voice, "-s", "150", "-p", "62", "-w", tmp, say], check=True)
        _encode(tmp, out_path, 48)
    os.remove(tmp)
