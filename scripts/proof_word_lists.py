#!/usr/bin/python3
"""Makes the speller's three word lists in proof/data/ from Debian's word-list packages.

  scripts/proof_word_lists.py [--check] [--scowl DIR] [--fortunes DIR] [--out DIR]

main-words.txt    lower-case words of a-z (plus a few contractions) from SCOWL's English and
                  American lists up to size 70 ("large"), and its lower-case abbreviations up
                  to size 60 ("etc", "approx"), one per line, in byte order.
proper-names.txt  capitalised names (one capital, then lower case) from SCOWL's upper-case
                  and proper-name lists up to size 80 and its capitalised abbreviations up to
                  size 60 ("Inc", "Mon"), less those whose lower-case form is a main word, in
                  byte order.
frequency.txt     the 1,202 most frequent words of a general-English corpus (the prose files
                  of the fortunes packages), most frequent first, taken from the main words of
                  SCOWL's sizes up to 35 so that only common words rank.

Needs the packages scowl, fortunes and fortunes-min (scripts/packages/proof.list). With
--check nothing is written; the exit status tells whether the files in --out are what this
script makes (a test runs it so).
"""

import argparse
import collections
import os
import re
import sys

SIZES = (10, 20, 35, 40, 50, 55, 60, 70, 80, 95)
MAIN_SIZE = 70
NAME_SIZE = 80
ABBREVIATION_SIZE = 60
ABBREVIATIONS = ("english-abbreviations", "american-abbreviations")
COMMON_SIZE = 35
FREQUENCY_WORDS = 1202

# General prose; the files of jargon, verse fragments and pictures would skew the ranks.
FORTUNE_FILES = (
    "fortunes", "literature", "riddles", "cookie", "definitions", "drugs", "education",
    "ethnic", "food", "humorists", "kids", "law", "love", "magic", "medicine", "men-women",
    "miscellaneous", "news", "people", "pets", "platitudes", "politics", "pratchett",
    "science", "songs-poems", "sports", "wisdom", "work")

LOWER_WORD = re.compile(r"[a-z]+")
CONTRACTION = re.compile(r"[a-z]+'[a-z]+")
NAME = re.compile(r"[A-Z][a-z]+")
CORPUS_WORD = re.compile(r"[a-z]+(?:'[a-z]+)?")


def read_scowl(scowl, categories, top_size):
    words = set()
    for category in categories:
        for size in SIZES:
            if size > top_size:
                break
            path = os.path.join(scowl, f"{category}.{size}")
            if os.path.exists(path):
                with open(path, encoding="latin-1") as f:
                    words.update(line.strip() for line in f)
    return words


def main_words(scowl, top_size):
    words = {w for w in read_scowl(scowl, ("english-words", "american-words"), top_size)
             if LOWER_WORD.fullmatch(w)}
    # Contractions come from their own list; "i'm" and the like stay out, since they are
    # right only with a capital I.
    words |= {w for w in read_scowl(scowl, ("english-contractions",), top_size)
              if CONTRACTION.fullmatch(w) and not w.startswith("i'")}
    return words


def with_abbreviations(scowl, main):
    return main | {w for w in read_scowl(scowl, ABBREVIATIONS, ABBREVIATION_SIZE)
                   if LOWER_WORD.fullmatch(w)}


def proper_names(scowl, main):
    names = read_scowl(scowl, ("english-upper", "american-upper", "english-proper-names",
                               "american-proper-names"), NAME_SIZE)
    names |= read_scowl(scowl, ABBREVIATIONS, ABBREVIATION_SIZE)
    return {n for n in names if NAME.fullmatch(n) and n.lower() not in main}


def frequency_words(fortunes, scowl, words):
    counts = collections.Counter()
    for name in FORTUNE_FILES:
        with open(os.path.join(fortunes, name), encoding="latin-1") as f:
            counts.update(CORPUS_WORD.findall(f.read().lower()))
    common = main_words(scowl, COMMON_SIZE) & words
    ranked = sorted((w for w in common if counts[w] > 0), key=lambda w: (-counts[w], w))
    if len(ranked) < FREQUENCY_WORDS:
        sys.exit(f"only {len(ranked)} common words occur in the corpus")
    return ranked[:FREQUENCY_WORDS]


def lines(words):
    return "".join(w + "\n" for w in words).encode("ascii")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--scowl", default="/usr/share/dict/scowl")
    parser.add_argument("--fortunes", default="/usr/share/games/fortunes")
    parser.add_argument("--out", default=os.path.join(here, "..", "proof", "data"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    words = main_words(args.scowl, MAIN_SIZE)
    main = with_abbreviations(args.scowl, words)
    files = {
        "main-words.txt": lines(sorted(main)),
        "proper-names.txt": lines(sorted(proper_names(args.scowl, main))),
        "frequency.txt": lines(frequency_words(args.fortunes, args.scowl, words)),
    }
    stale = []
    for name, data in files.items():
        path = os.path.join(args.out, name)
        if args.check:
            with open(path, "rb") as f:
                if f.read() != data:
                    stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        sys.exit("differ from what the packages make: " + ", ".join(stale))


if __name__ == "__main__":
    main()
