"""Makes the game's sounds: voice-overs spoken by flite, synthesised effects and two music
tracks, all brought to one loudness and encoded to MP3 with lame (mono, 22.05 kHz).

lame records its encoder delay and padding in the info tag of the first frame, and libmpg123
(which decodes for SDL2_mixer and for our own effect loader) trims both, so a file decodes to
exactly the samples made here. The tag only fits a frame of 64 kbit/s or more at this rate.
A looping sound is made periodic: what rings past its end is folded onto its start, and its
continuous parts cross-fade over the seam, so it loops without a gap or a click."""
import array
import math
import operator
import os
import random
import re
import subprocess
import wave

RATE = 22050
FLITE = "flite"
LAME = "lame"

# Loudness targets (gated RMS, see loudness()) and the highest sample before encoding; the
# encoder overshoots a little on transients, so the ceiling leaves room below full scale.
EFFECT_DB = -18.0
VOICE_DB = -18.0
MUSIC_DB = -20.0
CEILING = 10 ** (-2.0 / 20)

# The narrator: flite's natural female voice, a little slower and lower than it speaks by default.
NARRATOR = ("slt", 172, 1.18)
# Customers and the characters who greet: (voice, mean pitch in Hz, slowness).
CUSTOMER_VOICES = [("slt", 235, 1.05), ("rms", 128, 1.08), ("slt", 205, 1.1), ("awb", 140, 1.05),
                   ("slt", 260, 1.0)]
CUSTOMER = ["Mmm, yummy!", "I want a cake pop!", "Thank you!", "Delicious!", "Can I have a cupcake?",
            "This is great!", "I love it!", "Wow, that looks good!", "So sweet!", "Hooray!", "Yum yum!",
            "One more, please!", "Hello there!", "Looks tasty!", "I'm so hungry!", "Nice and cold!", "Super!",
            "Thank you so much!", "It's perfect!", "Oh yes, please!", "Lovely!"]


def spoken_text(name):
    """What a voice-over says when its entry gives no line: its file name without the
    extension, a leading step number or the underscores."""
    stem = os.path.basename(name)
    stem = stem[:stem.rindex(".")]
    stem = re.sub(r"^\d+ ", "", stem)
    return stem.replace("_", " ")


def _db(x):
    return 20 * math.log10(max(x, 1e-12))


# --- levels ----------------------------------------------------------------------

def loudness(buf, rate=RATE):
    """Gated RMS: the RMS of the 10 ms blocks within 20 dB of the loudest block, so that
    the quiet parts between a sound's events do not count."""
    w = max(1, int(0.01 * rate))
    sq = list(map(operator.mul, buf, buf))
    blocks = [sum(sq[i:i + w]) / w for i in range(0, len(buf) - w + 1, w)]
    if not blocks:
        blocks = [sum(sq) / max(1, len(buf))]
    top = max(blocks)
    kept = [b for b in blocks if b >= top * 0.01]
    return math.sqrt(sum(kept) / len(kept))


def _limit(buf):
    """Soft-limits every sample above half the ceiling, so that none passes the ceiling."""
    knee = 0.5 * CEILING
    room = CEILING - knee
    out = []
    for v in buf:
        a = abs(v)
        if a > knee:
            a = knee + room * math.tanh((a - knee) / room)
            v = a if v > 0 else -a
        out.append(v)
    return out


def level(buf, db, rate=RATE):
    """Scales buf to the given gated RMS; loud transients are limited below the ceiling."""
    want = 10 ** (db / 20)
    for _ in range(5):
        now = loudness(buf, rate)
        if now <= 0:
            return buf
        if abs(_db(now) - db) < 0.1 and max(map(abs, buf)) <= CEILING:
            break
        g = want / now
        buf = [v * g for v in buf]
        if max(map(abs, buf)) > CEILING:
            buf = _limit(buf)
    return buf


# --- files -----------------------------------------------------------------------

def _write_wav(path, samples, rate=RATE):
    # rounded to the nearest step; level() keeps every sample below full scale
    data = array.array("h", [min(65535, max(0, int(s * 32767.0 + 32768.5))) - 32768 for s in samples])
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def _read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError("%s: not 16-bit" % path)
        ch = w.getnchannels()
        a = array.array("h")
        a.frombytes(w.readframes(w.getnframes()))
        return [a[i] / 32768.0 for i in range(0, len(a), ch)], w.getframerate()


def _encode(wav, mp3, kbps):
    subprocess.run([LAME, "--quiet", "--noreplaygain", "-m", "m", "-b", str(kbps), "--resample", "22.05",
                    wav, mp3], check=True)


# --- synthesis -------------------------------------------------------------------

def _note(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


class Track:
    """A mono buffer of dur seconds. For a loop, sound past the end wraps onto the start and
    beds (continuous layers) run on for a cross-fade that is folded over the seam."""

    def __init__(self, dur, loop=False, overhang=0.6):
        self.dur = dur
        self.n = int(round(dur * RATE))
        self.loop = loop
        self.xf = int(0.08 * RATE) if loop else 0
        self.buf = [0.0] * (self.n + (max(self.xf, int(overhang * RATE)) if loop else 0))

    def _bed_env(self, i):
        if not self.loop:
            return 1.0
        if i < self.xf:
            return i / self.xf
        if i >= self.n:
            return max(0.0, (self.n + self.xf - i) / self.xf)
        return 1.0

    def _add(self, start, dur, bed, voice):
        """Adds voice(t) for dur seconds from start; a bed runs on over a loop's cross-fade."""
        buf = self.buf
        n0 = int(start * RATE)
        end = min(len(buf), n0 + int(dur * RATE) + (self.xf if bed else 0))
        if bed and not self.loop:
            end = min(end, self.n)
        for k in range(n0, end):
            v = voice((k - n0) / RATE)
            buf[k] += v * self._bed_env(k) if bed else v

    def tone(self, start, dur, freq, amp, shape="sine", decay=6.0, attack=0.005, bend=0.0, bed=False):
        ph = 0.0

        def voice(t):
            nonlocal ph
            ph += 2 * math.pi * freq * (1 + bend * t / max(dur, 1e-3)) / RATE
            if shape == "sine":
                v = math.sin(ph)
            elif shape == "tri":
                v = 2 / math.pi * math.asin(math.sin(ph))
            else:
                v = 0.6 if math.sin(ph) >= 0 else -0.6
            return amp * min(1.0, t / attack) * math.exp(-decay * t) * v

        self._add(start, dur, bed, voice)

    def noise(self, start, dur, amp, r, smooth=0.0, decay=0.0, mod=None, bed=False):
        last = 0.0

        def voice(t):
            nonlocal last
            last = smooth * last + (1 - smooth) * r.uniform(-1, 1)
            return amp * math.exp(-decay * t) * (mod(t) if mod else 1.0) * last

        self._add(start, dur, bed, voice)

    def bed_noise(self, amp, r, smooth=0.0, mod=None):
        self.noise(0, self.dur, amp, r, smooth, 0.0, mod, bed=True)

    def bed_tone(self, freq, amp, shape="sine"):
        self.tone(0, self.dur, freq, amp, shape, decay=0.0, attack=0.001 if self.loop else 0.05, bed=True)

    def done(self):
        """The finished samples: a loop folded onto itself, a one-shot faded at both ends."""
        out = self.buf[:self.n]
        if self.loop:
            for i in range(self.n, len(self.buf)):
                out[i % self.n] += self.buf[i]
            return out
        fade = min(len(out) // 4, int(0.01 * RATE))
        for i in range(fade):
            k = i / max(1, fade)
            out[i] *= k
            out[-1 - i] *= k
        return out


def synth(kind, v, dur, seed, loop=False):
    r = random.Random(seed)
    v = int(v)
    if kind == "music":
        return compose(v, seed)
    s = Track(dur, loop)
    # Repeated events of a loop are spaced to divide it, and the last one starts just before
    # the seam, so that the sound runs across it.
    pre = 0.003
    if kind == "chime":
        base = [76, 79, 84][(v - 1) % 3]
        s.tone(0, dur, _note(base), 0.5, decay=7)
        s.tone(0, dur, _note(base + 12), 0.2, decay=9)
    elif kind == "tune":
        mel = [79, 83, 86, 83]
        step = dur / len(mel)
        for i, m in enumerate(mel):
            s.tone(i * step, step * 1.1, _note(m), 0.32, "tri", decay=3)
            s.tone(i * step, step * 0.5, _note(m + 12), 0.08, decay=9)
    elif kind == "swish":
        s.noise(0, dur, 0.5, r, 0.85, 0, lambda t: math.sin(math.pi * t / dur) ** 2)
        if v == 3:
            s.tone(0, dur, 300, 0.15, bend=1.5, decay=3)
    elif kind == "blip":
        s.tone(0, dur, 880, 0.5, "tri", decay=14, bend=0.3)
    elif kind == "twinkle":
        for i, m in enumerate([84, 88, 91, 96, 91, 96]):
            s.tone(i * dur / 7, dur / 2, _note(m), 0.25, decay=10)
    elif kind == "crunch":
        for i in range(5):
            s.noise(i * 0.05 + r.uniform(0, 0.02), 0.06, 0.6, r, 0.2, 40)
    elif kind == "click":
        s.tone(0, dur, 1500 if v == 1 else 1100, 0.5, "square", decay=45)
        s.noise(0, 0.02, 0.3, r, 0.0, 200)
    elif kind == "rattle":
        count = 12
        for i in range(1, count + 1):
            s.noise(i * dur / count - pre, 0.05, r.uniform(0.35, 0.5), r, 0.1, 70)
    elif kind == "squish":
        s.bed_noise(0.35, r, 0.96, lambda t: 0.5 + 0.5 * math.sin(2 * math.pi * t * (3 + v)))
        s.bed_tone(180, 0.12)
    elif kind == "slidepop":
        s.tone(0, 0.3, 300, 0.3, "tri", decay=2, bend=2.0)
        s.tone(0.28, 0.12, 700, 0.5, "sine", decay=30)
    elif kind == "shutter":
        s.noise(0, 0.04, 0.7, r, 0.2, 80)
        s.noise(0.12, 0.05, 0.6, r, 0.2, 80)
    elif kind in ("pour", "fizz"):
        sm = 0.9 if v == 1 else 0.95
        s.bed_noise(0.4, r, sm, lambda t: 0.8 + 0.2 * math.sin(2 * math.pi * 5 * t))
        # bubbles (water) or slow gloops (sauce)
        for _ in range(int(dur * (7 if v == 1 else 3))):
            f = r.uniform(350, 750) if v == 1 else r.uniform(140, 260)
            s.tone(r.uniform(0, dur), 0.06 if v == 1 else 0.12, f, 0.12, decay=35 if v == 1 else 18, bend=0.8)
        if kind == "fizz":
            for _ in range(int(dur * 30)):
                s.tone(r.uniform(0, dur - 0.05), 0.04, r.uniform(2000, 4000), 0.08, decay=60)
    elif kind == "hiss":
        s.bed_noise(0.3, r, 0.3)
    elif kind == "trickle":
        s.bed_noise(0.05, r, 0.5)
        for _ in range(int(dur * 40)):
            s.noise(r.uniform(0, dur), 0.015, 0.3, r, 0.1, 150)
        s.noise(dur - pre, 0.015, 0.3, r, 0.1, 150)
    elif kind == "crack":
        s.noise(0, 0.05, 0.8, r, 0.0, 60)
        s.tone(0.0, 0.15, 500, 0.3, "square", decay=35, bend=-0.5)
    elif kind == "pop":
        s.tone(0, dur, 400 if v == 1 else 250, 0.6, "sine", decay=25, bend=1.2)
    elif kind == "drip":
        s.tone(0, dur, 900, 0.5, "sine", decay=22, bend=1.0)
    elif kind == "hum":
        s.bed_tone(110 if v == 1 else 90, 0.3, "tri")
        s.bed_tone(220, 0.1)
        s.bed_noise(0.05, r, 0.9)
    elif kind == "bell":
        for m, a in ((88, 0.45), (100, 0.15), (95, 0.1)):
            s.tone(0, dur, _note(m), a, decay=6)
    elif kind == "ratchet":
        count = 8
        s.bed_noise(0.03, r, 0.8)
        for i in range(1, count + 1):
            s.tone(i * dur / count - pre, 0.03, 1800, 0.4, "square", decay=120)
            s.noise(i * dur / count - pre, 0.02, 0.15, r, 0.3, 150)
    elif kind == "thump":
        s.tone(0, dur, 90, 0.8, "sine", decay=18, bend=-0.5)
    elif kind == "rustle":
        s.noise(0, dur, 0.45, r, 0.5, 0, lambda t: abs(math.sin(2 * math.pi * 7 * t)))
    elif kind == "roll":
        s.bed_noise(0.35, r, 0.97, lambda t: 0.7 + 0.3 * math.sin(2 * math.pi * 2 * t))
        for i in range(1, 5):  # the pin's soft bumps
            s.tone(i * dur / 4 - pre, 0.08, 120, 0.08, decay=30)
    elif kind == "crackle":
        for _ in range(14):
            s.noise(r.uniform(0, dur - 0.03), 0.02, 0.6, r, 0.0, 200)
    elif kind == "fanfare":
        for i, m in enumerate([72, 76, 79, 84]):
            s.tone(i * 0.15, 0.5 if i == 3 else 0.16, _note(m), 0.35, "square", decay=4)
    elif kind == "clink":
        s.tone(0, dur, 2600, 0.4, decay=20)
        s.tone(0.08, dur - 0.08, 3100, 0.3, decay=25)
    elif kind == "whirr":
        s.bed_tone(160, 0.3, "square")
        s.bed_noise(0.2, r, 0.6)
    elif kind == "sip":
        s.bed_noise(0.04, r, 0.8)
        for i in range(1, 4):  # three sips centred on thirds of the loop, the last across the seam
            s.noise(i * dur / 3 - 0.09, 0.18, 0.4, r, 0.8, 0, lambda t: math.sin(math.pi * t / 0.18))
    elif kind == "chop":
        for i in range(1, 3):
            s.noise(i * dur / 2 - pre, 0.06, 0.7, r, 0.2, 50)
            s.tone(i * dur / 2 - pre, 0.08, 200, 0.4, decay=40)
    elif kind == "coin":
        s.tone(0, 0.1, _note(88 + v), 0.35, "square", decay=10)
        s.tone(0.08, dur - 0.08, _note(93 + v), 0.35, "square", decay=8)
    elif kind == "stir":
        s.bed_noise(0.35, r, 0.93, lambda t: 0.55 + 0.45 * math.sin(2 * math.pi * 2 * t))
        for _ in range(int(dur * 8)):
            s.tone(r.uniform(0, dur), 0.05, r.uniform(400, 900), 0.06, decay=40, bend=0.6)
    elif kind == "door":
        s.tone(0, 0.2, 300, 0.2, "tri", decay=5, bend=0.6)
        s.noise(0.22, 0.08, 0.6, r, 0.4, 50)
        s.tone(0.22, 0.15, 120, 0.4, decay=30)
    else:
        raise ValueError("unknown sound " + kind)
    return s.done()


# --- music -----------------------------------------------------------------------

MAJOR = [0, 2, 4, 5, 7, 9, 11]

# Each song: tempo, key (MIDI note of the tonic), its sections in order and the chord (scale
# degree, 0 = I) of every bar of each section. The last bar of the song leads back to the first.
SONGS = {
    1: {"bpm": 100, "key": 60, "form": ["A", "A2", "B", "A3"],
        "chords": {"A": [0, 5, 3, 4], "A2": [0, 5, 3, 0], "B": [3, 4, 2, 5], "A3": [0, 5, 1, 4]},
        "drums": False},
    2: {"bpm": 125, "key": 65, "form": ["A", "A2", "B", "B2", "A3"],
        "chords": {"A": [0, 3, 4, 0], "A2": [0, 3, 1, 4], "B": [5, 3, 0, 4], "B2": [5, 3, 1, 4],
                   "A3": [0, 3, 4, 4]},
        "drums": True},
}
RHYTHMS = [[1, 1, 1, 1], [1, 1, 2], [2, 1, 1], [0.5, 0.5, 1, 1, 1], [1, 0.5, 0.5, 2], [1.5, 0.5, 1, 1],
           [0.5, 0.5, 0.5, 0.5, 2], [1, 1, 1, 0.5, 0.5], [1.5, 0.5, 2], [0.5, 0.5, 1, 0.5, 0.5, 1]]
CADENCES = [[2, 2], [3, 1], [1, 1, 2], [2, 1, 1]]


def _song_length(v):
    song = SONGS[v]
    return len(song["form"]) * 4 * 4 * 60.0 / song["bpm"]


def music_seconds(v):
    return _song_length(v)


def _degree_pitch(key, idx):
    """MIDI pitch of diatonic step idx above the key's tonic (negative goes down)."""
    octave, step = divmod(idx, 7)
    return key + 12 * octave + MAJOR[step]


def _chord_steps(degree):
    return {degree % 7, (degree + 2) % 7, (degree + 4) % 7}


def _melody_bar(r, rhythm, degree, cur, lo, hi, final=None):
    """Notes (beat, beats, step) of one bar over chord degree; strong beats take chord tones."""
    notes = []
    pos = 0.0
    tones = _chord_steps(degree)
    for i, d in enumerate(rhythm):
        last = i == len(rhythm) - 1
        if last and final is not None:
            cands = [k for k in range(lo, hi + 1) if k % 7 == final % 7]
            cur = min(cands, key=lambda k: abs(k - cur))
        elif pos == int(pos) and int(pos) % 2 == 0:
            target = cur + r.choice([-2, -1, 0, 1, 1, 2, 3])
            cands = [k for k in range(lo, hi + 1) if k % 7 in tones]
            cur = min(cands, key=lambda k: (abs(k - target), r.random()))
        else:
            step = r.choice([-1, 1, 1, -1, 2, -2]) if r.random() < 0.85 else r.choice([-3, 3])
            cur = max(lo, min(hi, cur + step))
        notes.append((pos, d, cur))
        pos += d
    return notes, cur


def _compose_melody(song, r):
    """The melody, bar by bar: the second A answers the first, the last A varies it."""
    bars = {}
    cur = 2
    out = []
    for si, name in enumerate(song["form"]):
        chords = song["chords"][name]
        base = name[0]
        lo, hi = (2, 10) if base == "B" else (-1, 8)
        section = []
        for b, degree in enumerate(chords):
            last_bar = b == len(chords) - 1
            if name != base and b < 2 and base in bars:
                # a repeat: the first half as before (the last A ornamented)
                notes = bars[base][b]
                if name == "A3":
                    split = []
                    for pos, d, k in notes:
                        if d >= 2 and r.random() < 0.7:
                            split += [(pos, d / 2, k), (pos + d / 2, d / 2, k + r.choice([-1, 1, 2]))]
                        else:
                            split.append((pos, d, k))
                    notes = split
                cur = notes[-1][2]
            else:
                rhythm = r.choice(CADENCES) if last_bar else r.choice(RHYTHMS)
                if last_bar and si == len(song["form"]) - 1:
                    rhythm = [2, 1, 0.5, 0.5]  # a pickup that runs on into the first bar
                final = degree if last_bar else None
                notes, cur = _melody_bar(r, rhythm, degree, cur, lo, hi, final)
            section.append(notes)
        bars.setdefault(base, section)
        out += section
    return out


_PLUCKS = {}  # the notes of the tune being made, each rendered once


def _pluck_wave(n, f, amp, decay, index):
    key = (n, f, amp, decay, index)
    wave = _PLUCKS.get(key)
    if wave is None:
        w = 2 * math.pi * f / RATE
        k = math.exp(-decay / RATE)
        km = math.exp(-decay * 2.5 / RATE)
        sin = math.sin
        env, menv = amp, index
        att = int(0.004 * RATE)
        rel = int(0.03 * RATE)
        wave = []
        for i in range(n):
            p = w * i
            g = env
            if i < att:
                g *= i / att
            elif i > n - rel:
                g *= (n - i) / rel
            wave.append(g * sin(p + menv * sin(p)))
            env *= k
            menv *= km
        _PLUCKS[key] = wave
    return wave


def _add_wrapped(buf, n0, wave):
    """Adds wave into buf from n0, wrapping past the end onto the start (the loop's seam)."""
    pos = n0 % len(buf)
    done = 0
    while done < len(wave):
        take = min(len(wave) - done, len(buf) - pos)
        buf[pos:pos + take] = map(operator.add, buf[pos:pos + take], wave[done:done + take])
        done += take
        pos = 0


def _pluck(buf, n0, n, f, amp, decay, index):
    """Adds an FM pluck (electric piano / marimba-like) of n samples from n0."""
    _add_wrapped(buf, n0, _pluck_wave(n, f, amp, decay, index))


def _drum(buf, n0, kind, r, amp, wrap):
    if kind == "kick":
        n = int(0.18 * RATE)
        ph = 0.0
        for i in range(n):
            t = i / RATE
            ph += 2 * math.pi * (50 + 90 * math.exp(-30 * t)) / RATE
            buf[(n0 + i) % wrap] += amp * math.exp(-14 * t) * math.sin(ph)
    else:
        n = int((0.12 if kind == "snare" else 0.04) * RATE)
        prev = 0.0
        decay = 28 if kind == "snare" else 90
        for i in range(n):
            t = i / RATE
            x = r.uniform(-1, 1)
            hp = x - prev  # a crude high-pass: hats and snares are bright
            prev = x
            v = hp if kind == "hat" else 0.6 * x + 0.4 * math.sin(2 * math.pi * 190 * t)
            buf[(n0 + i) % wrap] += amp * math.exp(-decay * t) * v


def compose(v, seed):
    """A looping tune: melody, bass and accompaniment over the song's sections."""
    song = SONGS[v]
    r = random.Random("%s:%d" % (seed, v))
    beat = 60.0 / song["bpm"]
    bar = 4 * beat
    n = int(round(_song_length(v) * RATE))
    buf = [0.0] * n
    key = song["key"]
    melody = _compose_melody(song, r)
    degrees = [d for name in song["form"] for d in song["chords"][name]]
    for b, (notes, degree) in enumerate(zip(melody, degrees)):
        t0 = b * bar
        for pos, d, k in notes:
            f = _note(_degree_pitch(key + 12, k))
            _pluck(buf, int((t0 + pos * beat) * RATE), int(d * beat * 0.95 * RATE) + int(0.15 * RATE), f,
                   0.3, 2.2 if v == 1 else 3.0, 1.2 if v == 1 else 0.6)
        root = _degree_pitch(key - 24, degree)
        fifth = _degree_pitch(key - 24, degree + 4)
        third = _degree_pitch(key - 12, degree + 2)
        if v == 1:
            # bass on 1 and 3; a music-box arpeggio in eighths (resting in the second half of B)
            for i, m in ((0, root), (2, fifth)):
                _pluck(buf, int((t0 + i * beat) * RATE), int(2 * beat * RATE), _note(m), 0.32, 1.5, 0.3)
            section = song["form"][b // 4]
            if not (section == "B" and b % 4 >= 2):
                arp = [0, 2, 4, 7, 4, 2, 4, 2]
                for i, st in enumerate(arp):
                    m = _degree_pitch(key + 12, degree + st)
                    _pluck(buf, int((t0 + i * beat / 2) * RATE), int(0.35 * RATE), _note(m), 0.07, 9, 0.1)
            else:
                for st in (0, 2, 4):  # a held chord instead
                    m = _degree_pitch(key, degree + st)
                    _pluck(buf, int(t0 * RATE), int(bar * RATE), _note(m), 0.07, 1.0, 0.2)
        else:
            # oom-pah: bass on 1 and 3, chord on 2 and 4; drums throughout
            for i, m in ((0, root), (2, fifth)):
                _pluck(buf, int((t0 + i * beat) * RATE), int(0.9 * beat * RATE), _note(m), 0.34, 3.0, 0.5)
            for i in (1, 3):
                for m in (third, _degree_pitch(key - 12, degree + 4), _degree_pitch(key - 12, degree + 7)):
                    _pluck(buf, int((t0 + i * beat) * RATE), int(0.5 * beat * RATE), _note(m), 0.06, 6, 0.8)
            for i in range(4):
                at = int((t0 + i * beat) * RATE)
                _drum(buf, at, "kick" if i % 2 == 0 else "snare", r, 0.35 if i % 2 == 0 else 0.12, n)
                _drum(buf, at + int(beat / 2 * RATE), "hat", r, 0.05, n)
    _PLUCKS.clear()
    return buf


# --- making one file -------------------------------------------------------------

def _spoken(entry, name, vals):
    """The sentence of a voice-over: its entry's line (one per field value) or its name."""
    say = entry.get("say")
    lines = entry.get("lines")
    if lines is not None:
        say = lines.get(str(vals[0]))
    if say == "@customer":
        say = CUSTOMER[int(vals[0]) % len(CUSTOMER)]
    return say or spoken_text(name)


def speak(text, wav, voice):
    name, pitch, slowness = voice
    subprocess.run([FLITE, "-voice", name, "--setf", "int_f0_target_mean=%d" % pitch,
                    "--setf", "duration_stretch=%.2f" % slowness, "-t", text, "-o", wav], check=True)


def make(out_path, tmp_dir, name, entry, vals, subst):
    """Makes one sound file. subst resolves "$n" references of the entry."""
    tmp = os.path.join(tmp_dir, "%d_%d.wav" % (os.getpid(), abs(hash(out_path)) % 10 ** 12))
    if entry.get("synth"):
        kind = entry["synth"]
        samples = synth(kind, subst(entry.get("v", 1)), float(entry["dur"]), name, bool(entry.get("loop")))
        music = kind == "music"
        _write_wav(tmp, level(samples, MUSIC_DB if music else EFFECT_DB))
        _encode(tmp, out_path, 96 if music else 64)
    elif entry.get("silent"):
        _write_wav(tmp, [0.0] * int(float(entry.get("dur", 0.5)) * RATE))
        _encode(tmp, out_path, 64)
    else:
        if "voice" in entry:
            voice = CUSTOMER_VOICES[int(subst(entry["voice"])) % len(CUSTOMER_VOICES)]
        elif entry.get("say") == "@customer":
            voice = CUSTOMER_VOICES[int(vals[0]) % len(CUSTOMER_VOICES)]
        else:
            voice = NARRATOR
        speak(_spoken(entry, name, vals), tmp, voice)
        samples, rate = _read_wav(tmp)
        _write_wav(tmp, level(samples, VOICE_DB, rate), rate)
        _encode(tmp, out_path, 64)
    os.remove(tmp)
