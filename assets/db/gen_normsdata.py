#!/usr/bin/env python3
"""Writes rows/normsdata.csv, the provisional norms, by playing each game's score rule with
simulated players.

Every game has a player model (how long an ordinary adult of 21 to 30 takes for an answer, how
often the answer is right, how much the player holds in memory) and a scoring function that
plays one whole game by the game's own rules. For every age range PLAYERS simulated players are
drawn: each has the age range's factors (AGE_MODEL) and an ability of their own (one normal
draw each for speed, accuracy and memory). The mean and SD of their scores are the norms.
Lower-is-better games (gameseq.LOWERISBETTER = 1) get a negative SD. Every mean must lie inside
the game's possible range (rows/scorerange.csv) and every |SD| must be positive and below the
range's width; the build checks this again (checks.sql).

Deterministic: one random generator, seeded per game with a fixed number.
Run it after changing a model or a game:  python3 assets/db/gen_normsdata.py
"""
import csv
import math
import os
import random
import statistics
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

PLAYERS = 300
NOMINAL_N = 100

# The norms ranges and "70+", then the player ranges that are not norms ranges ("Skip" has no
# norms), with their middle ages; the open ranges use 75.
AGES = [("5-9", 7), ("10-15", 12.5), ("16-20", 18), ("21-30", 25.5), ("31-40", 35.5),
        ("41-50", 45.5), ("51-60", 55.5), ("61-70", 65.5), ("70+", 75),
        ("5-6", 5.5), ("7-8", 7.5), ("9-10", 9.5), ("11-12", 11.5), ("13-14", 13.5),
        ("15-16", 15.5), ("17-18", 17.5), ("19-24", 21.5), ("25-30", 27.5), ("71+", 75)]

# Age -> (speed, error, span, knowledge), linear between the points:
#   speed      answer times are multiplied by it (1 = the adult reference)
#   error      the share of wrong answers is multiplied by it
#   span       items held in memory are fewer by it
#   knowledge  the share of wrong answers in word and knowledge games is multiplied by it
#              (vocabulary keeps growing into the sixties)
AGE_MODEL = [
    (5, 2.10, 2.60, 2.6, 3.20),
    (8, 1.65, 2.00, 1.8, 2.40),
    (12, 1.30, 1.50, 0.9, 1.70),
    (16, 1.10, 1.15, 0.3, 1.25),
    (20, 1.00, 1.00, 0.0, 1.08),
    (30, 1.00, 1.00, 0.0, 1.00),
    (40, 1.04, 1.05, 0.2, 0.95),
    (50, 1.09, 1.12, 0.4, 0.92),
    (60, 1.16, 1.22, 0.7, 0.92),
    (70, 1.26, 1.36, 1.0, 0.96),
    (80, 1.38, 1.52, 1.3, 1.02),
]

# How much players of one age differ: answer time x exp(SPEED_SPREAD * z), share of wrong
# answers x exp(ERROR_SPREAD * z), memory + SPAN_SPREAD * z, z a standard normal draw each.
SPEED_SPREAD = 0.18
ERROR_SPREAD = 0.45
SPAN_SPREAD = 0.9


def age_factors(age):
    for p0, p1 in zip(AGE_MODEL, AGE_MODEL[1:]):
        if p0[0] <= age <= p1[0]:
            w = (age - p0[0]) / (p1[0] - p0[0])
            return tuple(a + (b - a) * w for a, b in zip(p0[1:], p1[1:]))
    raise ValueError(age)


class Player:
    """One simulated player of a given age."""

    def __init__(self, rng, age):
        self.rng = rng
        self.speed, self.error, self.span, self.knowledge = age_factors(age)
        self.zs, self.ze, self.zm = rng.gauss(0, 1), rng.gauss(0, 1), rng.gauss(0, 1)

    def rt(self, adult_s):
        """The player's mean answer time in seconds for a game whose adult reference is adult_s."""
        return adult_s * self.speed * math.exp(SPEED_SPREAD * self.zs)

    def p(self, adult_p, chance=0.5, verbal=False):
        """The player's share of right answers; never below guessing (chance)."""
        err = (1 - adult_p) * (self.knowledge if verbal else self.error) * math.exp(ERROR_SPREAD * self.ze)
        return max(chance, 1 - err)

    def capacity(self, adult_items):
        return adult_items - self.span + SPAN_SPREAD * self.zm

    def jitter(self, t):
        """One answer's time around the player's mean (+-30 %)."""
        return t * (0.7 + 0.6 * self.rng.random())


def recall(capacity, length, slope=0.6):
    """Chance of recalling a list of `length` items, half at `capacity`."""
    return 1 / (1 + math.exp((length - capacity) / slope))


# ---- scoring by family ----

def timed_judgements(pl, game_s, rt_s, acc, overhead_ms, chance=0.5, verbal=False, start_s=0.0,
                     right=1, wrong=-1):
    """Answers until the clock ends; each answer is followed by the engine's feedback and pause."""
    rt, p = pl.rt(rt_s), pl.p(acc, chance, verbal)
    t, score, rnd = start_s, 0, pl.rng.random
    while True:
        t += pl.jitter(rt)
        if t > game_s:
            return score
        score += right if rnd() < p else wrong
        t += overhead_ms / 1000


def fixed_items(pl, items, acc, chance=0.5, verbal=False, right=1, wrong=0):
    p = pl.p(acc, chance, verbal)
    return sum(right if pl.rng.random() < p else wrong for _ in range(items))


# ---- the eight memory games of the first slice ----

def vovizadezive(pl):
    # Ten trials; a trial shows L digit-and-shape items, then the digits and the shapes are
    # tapped in order. Each right tap +1; a whole shape phase +1. Taps stop at the first error
    # of a phase. Length +1 after a completed shape phase, -1 after any error (never below 1).
    cap_digits, cap_shapes = pl.capacity(6.0), pl.capacity(4.6)
    length, score, rng = 1, 0, pl.rng
    for _ in range(10):
        error = False
        for cap in (cap_digits, cap_shapes):
            if rng.random() < recall(cap, length):
                score += length
                done = True
            else:
                score += int(length * rng.random() ** 0.5)  # errors come late in the list
                error, done = True, False
        if done:
            score += 1
            length += 1
        if error and length > 1:
            length -= 1
    return score


def rerodizured(pl):
    # 18 pairs face up, shuffled after every pair. Each pair found +1 (the last ends the game
    # without it); a tap on a found card or a wrong second card is an error (-1); the third
    # error ends the game. The player holds the found pairs in memory, fewer as they pile up.
    cap = pl.capacity(9.5)
    slip = 1 - pl.p(0.99)
    found = errors = 0
    rng = pl.rng
    while errors < 3 and found < 18:
        forgotten = sum(1 for _ in range(found) if rng.random() > recall(cap, found, 1.2))
        if rng.random() < 2 * forgotten / (36 - 2 * found + 2 * forgotten) or rng.random() < slip:
            errors += 1
            continue
        found += 1
    return min(found, 17) - errors


MODELS = {}


def model(key, rule, fn, level=""):
    MODELS[(key, level)] = (rule, fn)


# Built games (timings from their engine settings: clock, feedback and pause after an answer).
model("ANTICIPATION", "120 s; +1 right, -1 wrong; no feedback pause; answer 1.3 s, 92 % right",
      lambda pl: timed_judgements(pl, 120, 1.3, 0.92, 0))
model("ANTICIPATIONLEVEL2", "120 s; +1 right, -1 wrong; no feedback pause; answer 1.6 s, 90 % right",
      lambda pl: timed_judgements(pl, 120, 1.6, 0.90, 0))
model("VOVIZADEZIVE", "10 trials; right taps + completed shape phases; digit span 6.0, shape span 4.6",
      vovizadezive)
model("RERODIZURED", "pairs found - errors, third error ends; found pairs held up to about 9.5",
      rerodizured)
model("ZOZORIDOVA1", "120 s; +1/-1; 300 ms feedback + 200 ms pause; answer 1.1 s, 85 % right",
      lambda pl: timed_judgements(pl, 120, 1.1, 0.85, 500))
model("ZOZORIDOVA2", "120 s; +1/-1; 300 ms feedback + 200 ms pause; answer 1.2 s, 83 % right",
      lambda pl: timed_judgements(pl, 120, 1.2, 0.83, 500))
model("VURIREVOVUD", "120 s; +1/-1; 1.2 s opening; 300 + 200 ms; answer 0.9 s, 92 % right",
      lambda pl: timed_judgements(pl, 120, 0.9, 0.92, 500, start_s=1.2))
model("VURIREVOVUDLEVEL2", "120 s; +1/-1; 1 s opening; 100 + 1 ms; answer 0.8 s, 90 % right",
      lambda pl: timed_judgements(pl, 120, 0.8, 0.90, 101, start_s=1.0))


# ---- the other games ----

def selfordered(pl):
    # Turn k re-taps the k objects chosen so far in their order; a wrong object ends the game
    # with the k - 1 kept before; all 16 score 16.
    cap = pl.capacity(9.0)
    for k in range(2, 17):
        if pl.rng.random() > recall(cap, k, 1.0):
            return k - 1
    return 16


def spatialmemory2(pl):
    # 20 patterns from 3 cells; an exact answer at size N scores N + 1 and grows the pattern,
    # an answer with an error scores right cells - wrong picks and shrinks it (never below 2);
    # two wrong answers in a row from the 12th trial end the game.
    cap = pl.capacity(6.5)
    n, score, last_failed, rng = 3, 0, False, pl.rng
    for trial in range(1, 21):
        if rng.random() < recall(cap, n, 0.8):
            score += n + 1
            n += 1
            last_failed = False
        else:
            wrong = 1 + (rng.random() < 0.4)
            score += max(0, n - wrong) - wrong
            n = max(2, n - 1)
            if last_failed and trial >= 12:
                break
            last_failed = True
    return score


def dots(pl):
    # 14 paths from 3 dots (TrialCount 15 counts from 1); each right connection +1; the first
    # wrong connection ends the path and shortens the next one (never below 2), a completed path
    # lengthens it.
    cap = pl.capacity(7.0)
    n, score, rng = 3, 0, pl.rng
    for _ in range(14):
        if rng.random() < recall(cap, n, 0.8):
            score += n - 1
            n += 1
        else:
            score += int((n - 1) * rng.random())
            n = max(2, n - 1)
    return score


def memoryspan(pl):
    # Sequences from 2 items up, two tries a length; the longest recalled is the half round's score.
    cap, best = pl.capacity(6.5), 0
    for length in range(2, 11):
        if pl.rng.random() < recall(cap, length) or pl.rng.random() < recall(cap, length):
            best = length
        else:
            break
    return best


def wordmemory2(pl):
    # Six grids of 12 words from the 36 studied and 36 new words in random order: +1 a studied
    # word picked, -1 a new word picked, +1 a grid without error (all its studied words picked,
    # no new one).
    hit, fa = pl.p(0.85), 1 - pl.p(0.92)
    words = [True] * 36 + [False] * 36
    pl.rng.shuffle(words)
    score = 0
    for t in range(6):
        grid = words[12 * t:12 * t + 12]
        hits = sum(pl.rng.random() < hit for seen in grid if seen)
        fas = sum(pl.rng.random() < fa for seen in grid if not seen)
        score += hits - fas + (hits == sum(grid) and fas == 0)
    return score


def picture_grids(pl, acc):
    # Six grids of 9 pictures, about half studied: +1 a studied picture picked or a new one left,
    # -1 a new one picked, 0 a studied one missed; +1 a grid without error.
    p, score = pl.p(acc), 0
    for _ in range(6):
        errors = 0
        for i in range(9):
            studied = i % 2 == 0
            if pl.rng.random() < p:
                score += 1
            else:
                errors += 1
                score -= 0 if studied else 1
        score += errors == 0
    return score


def stopandgo(pl):
    # 120 s; 80 % go (+1 tap, -1 no tap in 1200 ms), 20 % stop (+5 withheld for 1200 ms, -5 tap);
    # 200 ms feedback + 1 ms pause.
    rt, go, stop = pl.rt(0.48), pl.p(0.98), pl.p(0.80)
    t, score, rng = 0.0, 0, pl.rng
    while True:
        if rng.random() < 0.8:
            tapped = rng.random() < go
            t += pl.jitter(rt) if tapped else 1.2
            delta = 1 if tapped else -1
        else:
            held = rng.random() < stop
            t += 1.2 if held else pl.jitter(rt)
            delta = 5 if held else -5
        if t > 120:
            return score
        score += delta
        t += 0.201


def dividedattention1(pl):
    # 120 s of 4 x 4 grids with 8 targets: +1 a target, -1 a wrong tap; a grid ends at 8 targets.
    rt, p = pl.rt(0.75), pl.p(0.95)
    t, score, rng = 0.0, 0, pl.rng
    while True:
        t += pl.jitter(rt)
        if t > 120:
            return score
        score += 1 if rng.random() < p else -1


def dividedattention2(pl):
    # 120 s; a trial is three taps on the matching tiles; +1 a trial without a wrong tap, the
    # first wrong tap ends it with nothing; 150 ms after each trial.
    rt, p = pl.rt(0.95), pl.p(0.96)
    t, score, rng = 0.0, 0, pl.rng
    while True:
        ok = True
        for _ in range(3):
            t += pl.jitter(rt)
            if rng.random() >= p:
                ok = False
                break
        if t > 120:
            return score
        score += ok
        t += 0.15


def reactionsequence(pl):
    # 75 taps on the red tile; the score is the mean reaction time in ms (lower is better).
    # Sequences played three times in a row are anticipated: 12 % faster on their repeats.
    base = 1000 * pl.rt(0.50)
    times = []
    for i in range(75):
        t = pl.jitter(base)
        times.append(t * (0.88 if i % 15 >= 5 else 1.0))
    return statistics.fmean(times)


def pieces(pl, game_s, word_s, acc):
    # Words spelt from four pieces within the clock: 2 points a word without a wrong tap after its
    # first piece, 1 with one; 200 ms feedback + 100 ms pause.
    rt, p = pl.rt(word_s), pl.p(acc, 0.25, verbal=True)
    t, score = 0.0, 0
    while True:
        clean = pl.rng.random() < p
        t += pl.jitter(rt) * (1.0 if clean else 1.4)
        if t > game_s:
            return score
        score += 2 if clean else 1
        t += 0.3


def unscramble(pl):
    # 120 s, four choices; level 2..14: right raises it (score + level - 2 after the change, +1),
    # wrong lowers it (score - (level - 2) after the change, -1); 300 ms + 1 ms after an answer.
    reach = 9.0 - 3.0 * (pl.knowledge - 1) - 1.2 * pl.ze
    rt = pl.rt(3.5)
    t, level, score, rng = 0.0, 2, 0, pl.rng
    while True:
        t += pl.jitter(rt * (0.8 + 0.04 * level))
        if t > 120:
            return score
        if rng.random() < 0.25 + 0.75 * recall(reach, level, 1.5):
            level = min(14, level + 1)
            score += level - 2 + 1
        else:
            level = max(2, level - 1)
            score -= level - 2 + 1
        t += 0.301


def alteredstates(pl):
    # 120 s; two right pictures +2; a wrong first pick -1; a wrong second pick 0 overall;
    # 150 ms + 2 ms after a trial.
    rt, p = pl.rt(3.6), pl.p(0.86, 0.2)
    t, score, rng = 0.0, 0, pl.rng
    while True:
        t += pl.jitter(rt)
        if t > 120:
            return score
        if rng.random() < p:
            score += 2
        elif rng.random() < 0.5:
            score -= 1
        t += 0.152


def trivia(pl):
    # No page here: 30 four-choice questions, one point a right answer (a simple model).
    return fixed_items(pl, 30, 0.72, 0.25, verbal=True)


def tj(game_s, rt_s, acc, overhead_ms, chance=0.5, verbal=False):
    return lambda pl: timed_judgements(pl, game_s, rt_s, acc, overhead_ms, chance, verbal)


model("SELFORDEREDLEARNINGOBJECTS", "objects kept in order before the first wrong one; span 9", selfordered)
model("SPATIALMEMORY2", "20 adaptive patterns; exact N + 1, else right - wrong; span 6.5", spatialmemory2)
model("DOTS", "14 adaptive paths; right connections; span 7", dots)
model("MEMORYSPAN", "longest sequence recalled, two tries a length; span 6.5", memoryspan, "Half Round 1")
model("MEMORYSPAN", "as half round 1", memoryspan, "Half Round 2")
model("MEMORYSPAN", "sum of two half rounds", lambda pl: memoryspan(pl) + memoryspan(pl), "Full Round")
model("WORDMEMORY", "60 yes/no answers, +1 right, 0 wrong; 82 % right", lambda pl: fixed_items(pl, 60, 0.82))
model("WORDMEMORY2", "6 grids of 12 words; hits - false picks + 1 a flawless grid", wordmemory2)
model("FACEMEMORYLEVEL1", "6 grids of 9; +1 right pick or right leave, -1 wrong pick, +1 flawless; 85 %",
      lambda pl: picture_grids(pl, 0.85))
model("FACEMEMORYLEVEL2", "54 yes/no pictures, +1 right, 0 wrong; 78 % right",
      lambda pl: fixed_items(pl, 54, 0.78))
model("OBJECTMEMORYLEVEL1", "6 grids of 9, as faces; 88 %", lambda pl: picture_grids(pl, 0.88))
model("OBJECTMEMORYLEVEL2", "54 yes/no pictures, +1 right, 0 wrong; 82 % right",
      lambda pl: fixed_items(pl, 54, 0.82))
model("ATTENTION", "120 s flanker; +1/-1; 300 + 200 ms; answer 0.75 s, 95 %", tj(120, 0.75, 0.95, 500))
model("DIVIDEDATTENTIONI", "120 s; targets found - wrong taps; a tap 0.75 s, 95 % right", dividedattention1)
model("DIVIDEDATTENTION2", "120 s; trials of three right taps; a tap 0.95 s, 96 % right", dividedattention2)
model("STOPANDGO1", "120 s go/no-go; go +1/-1, stop +5/-5; tap 0.48 s", stopandgo)
model("REACTIONSEQUENCE", "mean reaction time of 75 taps in ms; 500 ms, repeats 12 % faster",
      reactionsequence)
model("SPEEDTRIVIA", "180 s; 2 points a clean word, 1 with an error; a word 6 s, 80 % clean",
      lambda pl: pieces(pl, 180, 6.0, 0.80))
model("TRIVIAPOWER", "30 four-choice questions, +1 right (simple model, no page)", trivia)
model("CHANGINGFOCUS", "124 s, the first 4 s + 10 ms the reference; +1/-1; 150 + 10 ms; answer 1.0 s, 92 %",
      lambda pl: timed_judgements(pl, 124, 1.0, 0.92, 160, start_s=4.01))
model("CHANGINGFOCUS2", "120 s, the first 1 s + 100 ms the reference; +1/-1; 100 + 100 ms; answer 1.3 s, 88 %",
      lambda pl: timed_judgements(pl, 120, 1.3, 0.88, 200, start_s=1.1))
model("MENTALFLEX1", "120 s; +1/-1; 100 + 10 ms; answer 1.1 s, 92 %", tj(120, 1.1, 0.92, 110))
model("MENTALFLEX", "120 s; +1/-1; 300 + 200 ms; answer 1.5 s, 86 %", tj(120, 1.5, 0.86, 500))
def changingdirections(pl):
    # The clock starts with the first answer: that answer counts, then 120 s of answers, each
    # after the 300 + 200 ms from an answer to the next arrow (the words take taps only then).
    first = 1 if pl.rng.random() < pl.p(0.94, 0.25) else -1
    return first + timed_judgements(pl, 120, 0.9, 0.94, 500, 0.25, start_s=0.5)


model("CHANGINGDIRECTIONS", "first answer, then 120 s; right - wrong; 300 + 200 ms; answer 0.9 s, 94 %, four words",
      changingdirections)
model("ABSTRACTION", "120 s; +1/-1; 300 + 200 ms; answer 1.4 s, 90 %", tj(120, 1.4, 0.90, 500, verbal=True))
model("SIMILARITIESSCRAMBLE", "120 s; +1/-1; 300 + 200 ms; answer 1.8 s, 88 %",
      tj(120, 1.8, 0.88, 500, verbal=True))
model("UNSCRAMBLE", "120 s adaptive levels 2..14; points grow with the level; answer 3.5 s", unscramble)
model("VERBALCONCEPTS", "120 s; +1/-1; 500 ms feedback; answer 1.5 s, 90 %, four choices",
      tj(120, 1.5, 0.90, 500, 0.25, verbal=True))
model("VOCABULARYPOWER", "40 items, +1 right, -1 wrong; 80 % right, four choices",
      lambda pl: fixed_items(pl, 40, 0.80, 0.25, verbal=True, wrong=-1))
model("VOCABULARYSTAR", "180 s; 2 points a clean word, 1 with an error; a word 5 s, 85 % clean",
      lambda pl: pieces(pl, 180, 5.0, 0.85))
model("MATHFLOW", "120 s; +1/-1; 220 + 1 ms; answer 3.0 s, 90 %, four choices", tj(120, 3.0, 0.90, 221, 0.25))
model("MATHSTAR", "120 s; +1/-1; 300 + 200 ms; answer 3.2 s, 90 %", tj(120, 3.2, 0.90, 500, 0.25))
model("MATHOPERATIONS", "120 s; +1/-1; 150 + 1 ms; answer 2.8 s, 88 %, four choices",
      tj(120, 2.8, 0.88, 151, 0.25))
model("MENTALCATEGORIES", "120 s; +1/-1; 300 + 200 ms; answer 1.4 s, 88 %", tj(120, 1.4, 0.88, 500))
model("ALTEREDSTATES", "120 s; +2 a right trial, -1 a wrong first pick; a trial 3.6 s, 86 %", alteredstates)
model("MENTALROTATION2", "120 s; +1/-1; 200 + 100 ms; answer 2.5 s, 85 %", tj(120, 2.5, 0.85, 300))
model("MIRRORIMAGES", "120 s; +1/-1; 200 + 1 ms; answer 1.6 s, 88 %", tj(120, 1.6, 0.88, 201))


def read_csv(name):
    with open(os.path.join(HERE, *name.split("/")), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def main():
    lower_better = {r["topscore"]: r["LOWERISBETTER"] == "1" for r in read_csv("rows/gameseq.csv")}
    ranges = {(r["GAME"], r["LEVEL"]): (float(r["MINSCORE"]), float(r["MAXSCORE"]))
              for r in read_csv("rows/scorerange.csv")}
    keys = set(lower_better)
    missing = keys - {g for g, _ in MODELS}
    unknown = {g for g, _ in MODELS} - keys
    if missing or unknown:
        raise SystemExit(f"player models: missing {sorted(missing)}, unknown {sorted(unknown)}")
    if set(ranges) != set(MODELS):
        raise SystemExit(f"rows/scorerange.csv must list exactly {sorted(MODELS)}")

    rows, problems = [], []
    for (game, level), (_, play) in MODELS.items():
        lo, hi = ranges[(game, level)]
        for age, mid in AGES:
            rng = random.Random(zlib.crc32(f"{game}|{level}|{mid}".encode()))
            scores = [play(Player(rng, mid)) for _ in range(PLAYERS)]
            mean, sd = statistics.fmean(scores), max(0.5, statistics.stdev(scores))
            if not lo <= mean <= hi or sd >= hi - lo:
                problems.append(f"{game} {level} {age}: mean {mean:.1f} sd {sd:.2f} range {lo:g}..{hi:g}")
            rows.append([game, age, level, f"{mean:.1f}", f"{-sd if lower_better[game] else sd:.2f}", NOMINAL_N])
    if problems:
        raise SystemExit("norms outside their score range:\n  " + "\n  ".join(problems))

    with open(os.path.join(HERE, "rows", "normsdata.csv"), "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["GAME", "AGE", "LEVEL", "MEAN", "SD", "N"])
        out.writerows(rows)


if __name__ == "__main__":
    main()
