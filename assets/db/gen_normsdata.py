#!/usr/bin/env python3
"""Writes rows/normsdata.csv, the provisional norms, from norms_reference.csv and rows/gameseq.csv.

Each game has one adult reference (mean and SD at ages 21 to 30) in norms_reference.csv. Every
age range gets that reference scaled by a lifespan factor f taken at the range's middle age:
higher-is-better games get mean * f, lower-is-better games (gameseq.LOWERISBETTER = 1) mean / f
and a negative SD. SDs widen where f is low: sd * (1 + 0.6 * (1 - f)). N is a nominal 100.
Run it after changing either input:  python3 assets/db/gen_normsdata.py
"""
import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Lifespan factor (age in years -> share of the adult reference), linear between the points.
CURVE = [(5, 0.45), (8, 0.60), (12, 0.76), (16, 0.90), (20, 0.98), (25, 1.00), (30, 1.00),
         (40, 0.97), (50, 0.93), (60, 0.87), (70, 0.80), (80, 0.72)]

# The eight norms ranges and "70+", then the player ranges that are not norms ranges
# ("Skip" has no norms). Middle ages; the open ranges use 75.
AGES = [("5-9", 7), ("10-15", 12.5), ("16-20", 18), ("21-30", 25.5), ("31-40", 35.5),
        ("41-50", 45.5), ("51-60", 55.5), ("61-70", 65.5), ("70+", 75),
        ("5-6", 5.5), ("7-8", 7.5), ("9-10", 9.5), ("11-12", 11.5), ("13-14", 13.5),
        ("15-16", 15.5), ("17-18", 17.5), ("19-24", 21.5), ("25-30", 27.5), ("71+", 75)]

NOMINAL_N = 100


def factor(age):
    for (a0, f0), (a1, f1) in zip(CURVE, CURVE[1:]):
        if a0 <= age <= a1:
            return f0 + (f1 - f0) * (age - a0) / (a1 - a0)
    raise ValueError(age)


def main():
    with open(os.path.join(HERE, "rows", "gameseq.csv"), encoding="utf-8", newline="") as f:
        games = {r["topscore"]: r["LOWERISBETTER"] == "1" for r in csv.DictReader(f)}
    with open(os.path.join(HERE, "norms_reference.csv"), encoding="utf-8", newline="") as f:
        refs = list(csv.DictReader(f))
    missing = set(games) - {r["GAME"] for r in refs}
    unknown = {r["GAME"] for r in refs} - set(games)
    if missing or unknown:
        raise SystemExit(f"norms_reference.csv: missing {sorted(missing)}, unknown {sorted(unknown)}")

    with open(os.path.join(HERE, "rows", "normsdata.csv"), "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["GAME", "AGE", "LEVEL", "MEAN", "SD", "N"])
        for r in refs:
            lower_better = games[r["GAME"]]
            mean, sd = float(r["MEAN"]), float(r["SD"])
            for age, mid in AGES:
                fa = factor(mid)
                m = mean / fa if lower_better else mean * fa
                s = sd * (1 + 0.6 * (1 - fa))
                out.writerow([r["GAME"], age, r["LEVEL"], f"{m:.1f}",
                              f"{-s if lower_better else s:.2f}", NOMINAL_N])


if __name__ == "__main__":
    main()
