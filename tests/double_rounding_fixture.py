#!/usr/bin/env python3
"""Writes value files whose quotient gamma / lambda comes out differently
when it is rounded twice (to the x87 unit's 64-bit significand, then to a
double) than when it is rounded once, as IEEE double arithmetic does. A
program built to compute in the x87 unit gives some of their sigmas one unit
in the last place off; one that computes in doubles gives them exactly.

Usage: double_rounding_fixture.py DIR [COUNT]  (the same files every time)
"""
import random
import sys
from fractions import Fraction
from pathlib import Path


def round_to_bits(value: Fraction, bits: int) -> Fraction:
    """value (positive) rounded to a significand of bits bits, ties to even."""
    exponent = value.numerator.bit_length() - value.denominator.bit_length()
    while value >= Fraction(2) ** (exponent + 1):
        exponent += 1
    while value < Fraction(2) ** exponent:
        exponent -= 1
    scale = Fraction(2) ** (bits - 1 - exponent)
    scaled = value * scale
    whole, rest = divmod(scaled.numerator, scaled.denominator)
    doubled = 2 * rest
    if doubled > scaled.denominator or (doubled == scaled.denominator and whole % 2 == 1):
        whole += 1
    return whole / scale


def changed_by_double_rounding(lambda_text: str, gamma_text: str) -> bool:
    exact = Fraction(float(gamma_text)) / Fraction(float(lambda_text))
    return round_to_bits(round_to_bits(exact, 64), 53) != round_to_bits(exact, 53)


def short_decimal(rng: random.Random) -> str:
    digits = rng.randint(4, 8)
    whole = rng.randint(1, 9)
    return f"{whole}.{rng.randint(0, 10 ** (digits - 1) - 1):0{digits - 1}d}"


def main() -> None:
    directory = Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    directory.mkdir(parents=True, exist_ok=True)
    pairs = [("1.477567", "3.225772559555")]  # found in a user's data
    rng = random.Random(20)
    while len(pairs) < count:
        lambda_text, gamma_text = short_decimal(rng), short_decimal(rng)
        if changed_by_double_rounding(lambda_text, gamma_text):
            pairs.append((lambda_text, gamma_text))
    assert changed_by_double_rounding(*pairs[0])
    for number, (lambda_text, gamma_text) in enumerate(pairs):
        (directory / f"q{number:03d}_lambda.txt").write_text(lambda_text + "\n")
        (directory / f"q{number:03d}_gamma.txt").write_text(gamma_text + "\n")


if __name__ == "__main__":
    main()
