#!/usr/bin/env python3
"""Derives the compound-stress word sets and the two noun-compound dictionaries from
WordNet 3.0 and SCOWL. Run by hand; the build reads only the checked-in files.

    python3 data/english/make_compound_sets.py [--packages DIR]

Fetches and checks the packages as import_sources.py does (the same pinned SHA-256s).
The compounds are the two-word noun lemmas X_Y of index.noun whose X and Y are a-z words
of SCOWL english-words or american-words 10 to 50 and that name no person (data.noun
lists the lemma only among people and spells both parts capitalised: John_Smith), ranked
by their tag count (cntlist.rev, summed over senses, most first), then by the higher SCOWL
class of their two words, then spelling. No member is an unseen word (md.unseen_words): a pair with one
is no pair of the pair sets, and a partner that is one is dropped from its set (a set
keyed by an unseen word, book2, keeps its other partners). Written, in
data/rules/dictionaries/english/LAYER/:

  W2 (air2 .. welfare2, club2, bowl2, ...)
                     the Y of the compounds whose X is W (or W's other spelling, SPELLINGS)
  W1 (school1 .. zone1, club1, date1, lover1, tank1, ...)
                     the X of the compounds whose Y is W, W with -s or W less its -s
  SECOND_WORD_SETS   the second-word sets that compound_sets_lookup pairs with a
                     first-word set also hold W itself and its plural (high school:
                     school in school2)
  CUTS               a set's size, where one is given, cuts the ranking; a set WordNet
                     cannot fill stays smaller
  school1a           the X of the compounds whose Y is college (the school names that
                     are no school compound)
  noun_compounds1    the compounds with a tag count, as pairs "x y"
  noun_compounds2    the other compounds
  ga_noun_compounds  the compounds whose Y is in SCOWL american-words and not in
                     british-words
  nouns_in_compounds the words of the compounds that WordNet also lists as a verb or an
                     adjective (marked nouns when they stand in a compound)
  pl_only            one-token index.noun lemmas in SCOWL 10-50 ending in s whose form
                     less the s is no noun lemma and which noun.exc does not list (not
                     -ss, -us, -ness: their s is no plural ending)
  noun_cmpnd1, noun_cmpnd2
                     the noun-compound dictionaries (KEY - - ACTION): see ACTIONS below
  sg_only, sg_or_pl_exceptions, capital2, capital12
                     written for the project (HAND below)
"""

import argparse
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import import_sources  # noqa: E402
import make_dictionaries as md  # noqa: E402

BY = "make_compound_sets.py"

# Sizes the rules were written for; a cut-off along the ranking.
CUTS = {
    "air2": 28, "army2": 8, "auto2": 19, "baby2": 21, "back2": 10, "bank2": 10,
    "battle2": 9, "bed2": 10, "blood2": 12, "body2": 9, "book2": 13, "bottle2": 9,
    "broad2": 9, "cigar2": 10, "defense2": 8, "fire2": 17, "food2": 15, "hair2": 12,
    "ice2": 9, "marriage2": 11, "moon2": 6, "movie2": 6, "oil2": 7, "paper2": 8,
    "parking2": 9, "peace2": 9, "power2": 8, "record2": 6, "safety2": 10, "sea2": 9,
    "snow2": 10, "sport2": 6, "sugar2": 6, "tax2": 14, "traffic2": 8, "wall2": 7,
    "water2": 23, "welfare2": 6,
    "school1": 82, "book1": 17, "building1": 9, "person1": 44, "business1": 98,
    "school1a": 12, "plant1": 136, "animal1": 83, "sports1": 58, "court1": 13, "game1": 8,
    "player1": 20, "season1": 8, "shoe1": 7, "star1": 9, "suit1": 14, "table1": 11,
    "company1": 17, "drugs1": 15, "shop1": 17, "disease1": 117, "ring1": 10,
}
# The first words of three noun_cmpnd1 actions have a second key, spelled otherwise.
SPELLINGS = {"auto": ["automobile"], "cigar": ["cigarette"], "defense": ["defence"]}
SET_WORD = {"school1a": "college"}
SECOND_WORD_SETS = ["school2", "club2", "plant2", "bowl2", "sports2", "drugs2", "person2",
                    "business2", "disease2", "animal2"]
OTHER_SETS = ["club1", "club2", "bowl1", "bowl2", "school2", "plant2", "sports2", "drugs2",
              "person2", "business2", "disease2", "animal2", "date1", "lover1", "tank1"]

# noun_cmpnd2's actions 1 to 26: the first-word sets each tests (also those of 27-159,
# made below), and how many keys each action serves.
ACTION_SETS_2 = {
    1: ["school1", "book1"], 2: ["school1", "building1"], 3: ["school1"],
    4: ["school1", "person1", "business1"], 5: ["school1", "school1a"], 6: ["school1"],
    7: ["plant1"], 8: ["plant1", "animal1"], 9: ["plant1"], 10: ["plant1"], 11: ["plant1"],
    12: ["sports1", "court1"], 13: ["sports1", "game1"], 14: ["sports1", "player1"],
    15: ["sports1", "season1"], 16: ["sports1", "shoe1"], 17: ["sports1", "star1"],
    18: ["star1"], 19: ["sports1", "suit1"], 20: ["sports1", "plant1", "shoe1"],
    21: ["sports1", "table1"], 22: ["sports1"], 23: ["business1", "company1"],
    24: ["business1", "star1", "drugs1"], 25: ["business1", "company1", "shop1"],
    26: ["disease1", "ring1"],
}
KEYS_PER_ACTION_2 = {**{a: 3 for a in (19, 38, 59, 149)},
                     **{a: 2 for a in (5, 8, 12, 17, 18, 24, 25, 27, 28, 55, 62, 111, 115)}}
NOUN_CMPND2_ENTRIES, NOUN_CMPND2_ACTIONS = 180, 159
NOUN_CMPND1_ENTRIES, NOUN_CMPND1_ACTIONS = 41, 38
KEY_LENGTHS = {"noun_cmpnd1": (3, 10), "noun_cmpnd2": (3, 11)}

HAND = {
    # A stem whose -s is no plural ending: the lookup stops (the news desk).
    "sg_only": ("Stems whose final s is no plural ending, by hand.",
                "new physic mathematic economic politic athletic linguistic gymnastic "
                "ethic measle mump".split()),
    # Compounds whose first word stays plural or whose second word is plural by form.
    "sg_or_pl_exceptions": ("Compounds with a plural first word, by hand.",
                            ["arms race", "sales tax", "sports car", "savings account",
                             "goods train", "clothes line", "customs officer",
                             "sales manager", "sports page", "arms dealer", "news agency",
                             "glasses case"]),
    # Capitalised second words that leave the stress on the name before them.
    "capital2": ("Capitalised second words that leave the stress on the name before them "
                 "(Main Street), by hand.", ["street"]),
    "capital12": ("Capitalised names of two words stressed on the first, by hand.",
                  ["white house", "scotland yard"]),
}


def read_compounds(wn):
    pairs = []
    with open(os.path.join(wn, "index.noun"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(" "):
                continue
            m = re.fullmatch(r"([a-z]+)_([a-z]+)", line.split(" ", 1)[0])
            if m:
                pairs.append((m.group(1), m.group(2)))
    counts = {}
    with open(os.path.join(wn, "cntlist.rev"), encoding="utf-8") as f:
        for line in f:
            key, _, count = line.split()
            lemma = key.split("%")[0]
            counts[lemma] = counts.get(lemma, 0) + int(count)
    return pairs, counts


# data.noun's lexicographer file of people.  A person's two-word name takes the stress
# of a name (John SMITH, Peter PAN, Secretary GENERAL), not a compound's first-word stress.
# Other capitalised pairs stay: a named place, day, time or group is mostly a compound of a
# common noun and stressed as one (BIBLE Belt, LABOR Day, PACIFIC Time, CANAL Zone).
PERSON_FILE = 18


def person_name_pairs(wn):
    """The two-word lemmas that name people: data.noun lists them only in PERSON_FILE and
    spells both parts capitalised in every synset; a pair also written in lower case or
    with a sense in another file stays."""
    name = {}
    with open(os.path.join(wn, "data.noun"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(" "):
                continue
            cols = line.split(" ")
            person = int(cols[1]) == PERSON_FILE
            for i in range(int(cols[3], 16)):
                word = re.sub(r"\(.*\)$", "", cols[4 + 2 * i])
                m = re.fullmatch(r"([A-Za-z]+)_([A-Za-z]+)", word)
                if m:
                    both = m.group(1)[0].isupper() and m.group(2)[0].isupper()
                    key = word.lower()
                    name[key] = name.get(key, True) and both and person
    return {key for key, yes in name.items() if yes}


def noun_lemmas(wn, pos):
    with open(os.path.join(wn, "index." + pos), encoding="utf-8") as f:
        return {line.split(" ", 1)[0] for line in f if not line.startswith(" ")}


def variants(w):
    """W, its plural and, for a W in -s, the singular (drugs: drug); no plural of a
    plural nor a singular of business."""
    if w.endswith("ss"):
        return {w}
    if w.endswith("s"):
        return {w, w[:-1]}
    return {w, w + "s"}


def make_sets(ranked, names, unseen, dropped):
    sets = {}
    for name in names:
        word, side = name[:-1], name[-1]
        if name in SET_WORD:
            word, side = SET_WORD[name], "1"
        words = variants(word) if side == "1" else {word, *SPELLINGS.get(word, [])}
        members = []
        for x, y in ranked:
            got = x if side == "1" else y
            if (y if side == "1" else x) in words and got not in members:
                if got in unseen:
                    dropped.add(got)
                else:
                    members.append(got)
        if name in SECOND_WORD_SETS:
            members = [w for w in sorted(variants(word))
                       if w not in members and w not in unseen] + members
        sets[name] = members[:CUTS.get(name, len(members))]
    return sets


def assign_keys(ranked, action_sets, needed, taken, lengths, usable):
    """Second words Y for the actions still short of keys: each Y goes to the open action
    whose sets hold the most first words of Y's compounds (ties to the lower action),
    the most covered Y first."""
    firsts = {}
    for x, y in ranked:
        firsts.setdefault(y, set()).add(x)
    scored = []
    for y, xs in firsts.items():
        if y in taken or not usable(y) or not lengths[0] <= len(y) <= lengths[1]:
            continue
        cover = {a: len(xs & s) for a, s in action_sets.items()}
        scored.append((-max(cover.values()), y, cover))
    scored.sort()
    keys = {}
    for _, y, cover in scored:
        open_actions = [a for a in sorted(cover) if needed.get(a, 0) > 0 and cover[a] > 0]
        if not open_actions:
            continue
        best = max(open_actions, key=lambda a: (cover[a], -a))
        keys[y] = best
        needed[best] -= 1
        if not any(needed.values()):
            break
    return keys


def plural_keys(needed, word_of, taken, usable):
    """An action no second word is left for takes its set word's plural."""
    keys = {}
    for a, n in needed.items():
        if n > 0 and a in word_of and word_of[a] + "s" not in taken and usable(word_of[a] + "s"):
            keys[word_of[a] + "s"] = a
            needed[a] -= 1
    short = {a: n for a, n in needed.items() if n > 0}
    if short:
        raise SystemExit("actions left without keys: %r" % short)
    return keys


def write_action_file(name, text, keys):
    with open(md.dict_path(name), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Generated by data/english/%s; do not edit (see data/english/SOURCES.md)."
                "\n# %s\n" % (BY, text))
        for key, action in sorted(keys.items(), key=lambda kv: (kv[1], kv[0])):
            f.write("%s\t-\t-\t%d\n" % (key, action))


def check(name, keys, entries, actions):
    lo, hi = KEY_LENGTHS[name]
    if len(keys) != entries or len(set(keys.values())) != actions:
        raise SystemExit("%s: %d entries over %d actions, expected %d over %d"
                         % (name, len(keys), len(set(keys.values())), entries, actions))
    for key in keys:
        if not lo <= len(key) <= hi:
            raise SystemExit("%s: key %s outside %d..%d letters" % (name, key, lo, hi))


def manifest_sets(lo, hi):
    out = {}
    with open(os.path.join(ROOT, "data", "rules", "dictionaries.tsv"), encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) >= 3 and cols[2] == "set" and cols[0].isdigit() \
                    and lo <= int(cols[0]) <= hi:
                out[int(cols[0])] = cols[1]
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--packages", help="folder holding the package files already fetched")
    args = ap.parse_args()
    unseen = md.unseen_words()
    with tempfile.TemporaryDirectory() as tmp:
        pkg = import_sources.fetch(tmp, args.packages)
        wn = os.path.join(pkg["wordnet"], md.WORDNET)
        scowl = md.read_scowl_classes(pkg["scowl"], ["english-words", "american-words"])
        american = md.read_scowl_classes(pkg["scowl"], ["american-words"])
        british = md.read_scowl_classes(pkg["scowl"], ["british-words"])
        pairs, counts = read_compounds(wn)
        names = person_name_pairs(wn)
        nouns = noun_lemmas(wn, "noun")
        others = noun_lemmas(wn, "verb") | noun_lemmas(wn, "adj")
        with open(os.path.join(wn, "noun.exc"), encoding="utf-8") as f:
            noun_exc = {w for line in f for w in line.split()[:1]}

    kept = [(x, y) for x, y in pairs
            if x in scowl and y in scowl and "%s_%s" % (x, y) not in names]
    print("names of people left out: %d" % sum(
        1 for x, y in pairs if x in scowl and y in scowl and "%s_%s" % (x, y) in names))
    every = sorted(kept, key=lambda p: (-counts.get("%s_%s" % p, 0),
                                        max(scowl[p[0]], scowl[p[1]]), p))
    # A set keyed by an unseen word (book2) keeps its training partners; an unseen
    # partner, and a pair with an unseen word, is dropped.
    ranked = [p for p in every if p[0] not in unseen and p[1] not in unseen]
    dropped = set()

    partners = manifest_sets(6, 198)
    sets = make_sets(every, list(partners.values()) + OTHER_SETS, unseen, dropped)
    for name, members in sets.items():
        word = SET_WORD.get(name, name[:-1])
        kind = "second" if name.endswith("2") else "first"
        other = "first" if kind == "second" else "second"
        md.write_set_file(name, members,
                          "The %s words of the WordNet noun compounds whose %s word is %s, "
                          "by tag count." % (kind, other, word), by=BY)
    md.write_set_file("noun_compounds1", ["%s %s" % p for p in ranked if counts.get("%s_%s" % p)],
                      "WordNet noun compounds with a tag count.", by=BY)
    md.write_set_file("noun_compounds2",
                      ["%s %s" % p for p in ranked if not counts.get("%s_%s" % p)],
                      "WordNet noun compounds without a tag count.", by=BY)
    md.write_set_file("ga_noun_compounds", ["%s %s" % (x, y) for x, y in ranked
                                            if y in american and y not in british],
                      "WordNet noun compounds whose second word is American only.", by=BY)
    md.write_set_file("nouns_in_compounds",
                      {w for p in ranked for w in p if w in others},
                      "Words of the WordNet noun compounds that are also verbs or adjectives.",
                      by=BY)
    md.write_set_file("pl_only",
                      [w for w in nouns if re.fullmatch("[a-z]+[^su]s", w)
                       and not w.endswith("ness")
                       and w in scowl
                       and w not in unseen and w[:-1] not in nouns and w not in noun_exc],
                      "Noun lemmas in -s with no singular lemma and no noun.exc entry.", by=BY)
    for name, (text, members) in HAND.items():
        md.write_set_file(name, members, text, by=BY)

    def usable(w):
        return w not in unseen and w in scowl

    # noun_cmpnd1: action k tests set 5 + k; its key is the set's word.
    keys1 = {}
    for k in range(1, NOUN_CMPND1_ACTIONS + 1):
        word = partners[5 + k][:-1]
        keys1[word] = k
        for other in SPELLINGS.get(word, []):
            keys1[other] = k
    check("noun_cmpnd1", keys1, NOUN_CMPND1_ENTRIES, NOUN_CMPND1_ACTIONS)
    write_action_file("noun_cmpnd1", "First words of noun compounds; action k tests set 5 + k.",
                      keys1)

    # noun_cmpnd2: actions 27 to 159 take their set's word (set k + 39); the rest of the
    # keys go to the action whose sets cover their compounds best.
    keys2 = {}
    action_sets = {a: set().union(*(sets[s] for s in names))
                   for a, names in ACTION_SETS_2.items()}
    for k in range(27, NOUN_CMPND2_ACTIONS + 1):
        name = partners[k + 39]
        keys2[name[:-1]] = k
        names = [name]
        if k == 79:
            names = ["business1", name]
        if k == 140:
            names = [name, "animal1"]
        action_sets[k] = set().union(*(sets[s] for s in names))
    needed = {a: KEYS_PER_ACTION_2.get(a, 1) - (1 if a >= 27 else 0)
              for a in range(1, NOUN_CMPND2_ACTIONS + 1)}
    keys2.update(assign_keys(ranked, action_sets, needed, set(keys2) | set(keys1),
                             KEY_LENGTHS["noun_cmpnd2"], usable))
    keys2.update(plural_keys(needed, {a: k for k, a in keys2.items() if a >= 27}, set(keys2),
                             usable))
    check("noun_cmpnd2", keys2, NOUN_CMPND2_ENTRIES, NOUN_CMPND2_ACTIONS)
    write_action_file("noun_cmpnd2",
                      "Second words of noun compounds; actions 27 to 159 test set k + 39.",
                      keys2)

    given = sorted(w for w in list(keys1) + [k for k, a in keys2.items() if a >= 27]
                   if w in unseen)
    print("compounds %d, %d without an unseen word" % (len(every), len(ranked)))
    print("unseen partners dropped: %s" % " ".join(sorted(dropped)))
    print("keys given by the set names although unseen: %s" % " ".join(given))
    print("assigned noun_cmpnd2 keys: %s" % " ".join(
        "%s:%d" % (k, a) for k, a in sorted(keys2.items(), key=lambda kv: kv[1])
        if a < 27 or KEYS_PER_ACTION_2.get(a, 1) > 1))
    for name in sorted(sets):
        print("%s %d" % (name, len(sets[name])))


if __name__ == "__main__":
    main()
