#!/usr/bin/env python3
"""Writes percentiles.csv: every whole standard score 51..149 and its percentile under a normal
distribution with mean 100 and SD 15, one decimal, kept within 0.1..99.9 (the values used outside
the table). Run:  python3 assets/db/gen_percentiles.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def percentile(score):
    p = 50.0 * (1.0 + math.erf((score - 100.0) / (15.0 * math.sqrt(2.0))))
    return min(99.9, max(0.1, round(p, 1)))


def main():
    with open(os.path.join(HERE, "percentiles.csv"), "w", encoding="utf-8", newline="") as f:
        for score in range(51, 150):
            f.write(f"{score},{percentile(score):g}\n")


if __name__ == "__main__":
    main()
