#!/usr/bin/env python3
"""Writes the word sets of the English phrasing and phrase-level rules.  Run by hand; the
build reads only the checked-in files.

    python3 data/english/make_phrasing_sets.py [--packages DIR]

Fetches and checks WordNet 3.0 and SCOWL as import_sources.py does (the same pinned
SHA-256s) and writes, in data/rules/dictionaries/english/LAYER/:

  two_word_continuation_phrases, three_word_continuation_phrases
                     index.adv lemmas of two and of three words whose first word is a
                     preposition of closed_class.tsv and whose senses have a cntlist.rev
                     count of 1 or more (at first, in the end)
  in_continuation_phrases
                     the second word of each two-word index.adv lemma in_ (in fact: fact),
                     under the same count rule
  tell_verbs, explain_to_verbs, trans_quotative_verbs, trans_intrans_quotative_verbs
                     one-word verb.communication lemmas (lexicographer file 32) of SCOWL
                     english-words or american-words 10 to 35, by the frames of their
                     verb.communication senses (FRAMES below)
  exclamatory_verbs  the one-word lemmas of the synsets of exclaiming and of shouting
                     (00912066, 00913083) and of all their hyponyms
  one_word_tags ... funct_h_delete
                     written for the project (HAND below), each with the reason

A multi-word key is its words joined by one blank, as the phrase's letters read. Keys are
lower case. No word of heldout_words.tsv or of the other evaluation lists (md.unseen_words)
is a member, nor is a phrase holding one: the script prints what it dropped.
"""

import argparse
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import import_sources  # noqa: E402
import make_dictionaries as md  # noqa: E402

BY = "make_phrasing_sets.py"
COMMUNICATION_LEXFILE = 32
SCOWL_LEVELS = ("10", "20", "35")
EXCLAIM_SYNSETS = ("00912066", "00913083")
# WordNet's generic verb frames: 2 "Somebody ----s", 8 "Somebody ----s something",
# 14 "Somebody ----s somebody something", 24 "Somebody ----s somebody to INFINITIVE",
# 26 "Somebody ----s that CLAUSE". A set takes a lemma by the frames of its senses.
FRAMES = {
    "tell_verbs": lambda f: bool(f & {14, 24}),
    "explain_to_verbs": lambda f: 26 in f and not f & {14, 24},
    "trans_quotative_verbs": lambda f: {26, 8} <= f,
    "trans_intrans_quotative_verbs": lambda f: {26, 2} <= f and 8 not in f,
}
NOTES = {
    "two_word_continuation_phrases": "WordNet adverbs of two words beginning with a "
                                     "preposition, tagged at least once.",
    "three_word_continuation_phrases": "WordNet adverbs of three words beginning with a "
                                       "preposition, tagged at least once.",
    "in_continuation_phrases": "The word after in of WordNet's tagged two-word in_ adverbs.",
    "tell_verbs": "verb.communication lemmas (SCOWL 10-35) with a frame of somebody "
                  "something or somebody to INFINITIVE.",
    "explain_to_verbs": "verb.communication lemmas (SCOWL 10-35) with the that-clause "
                        "frame and neither of the tell frames.",
    "trans_quotative_verbs": "verb.communication lemmas (SCOWL 10-35) with the "
                             "that-clause and the something frames.",
    "trans_intrans_quotative_verbs": "verb.communication lemmas (SCOWL 10-35) with the "
                                     "that-clause and the intransitive frames, not the "
                                     "something frame.",
    "exclamatory_verbs": "Lemmas of WordNet's exclaim and shout synsets and their hyponyms.",
}

NEG_AUX = ("isn't aren't wasn't weren't don't doesn't didn't haven't hasn't hadn't won't "
           "wouldn't can't couldn't shouldn't mustn't").split()
POS_AUX = "is are was were do does did have has had will would can could should must".split()
# The auxiliary forms that agree with a third person singular subject, and with a plural
# or second person one; the rest (did, had, the modals) go with any.
SINGULAR = {"is", "isn't", "was", "wasn't", "does", "doesn't", "has", "hasn't"}
PLURAL = {"are", "aren't", "were", "weren't", "do", "don't", "have", "haven't"}


def question_tags():
    """Auxiliary and subject pronoun, as a tag ends a statement (isn't it, won't you),
    each auxiliary with the pronouns it agrees with; I takes am and aren't for be."""
    tags = set()
    for aux in NEG_AUX + POS_AUX:
        for pro in ("you", "he", "she", "it", "we", "they", "there", "i"):
            if aux in SINGULAR and pro not in ("he", "she", "it", "there"):
                continue
            if aux in PLURAL and pro in ("he", "she", "it"):
                continue
            if pro == "i" and aux in ("are", "were", "weren't"):
                continue
            if pro == "there" and aux in ("do", "don't"):
                continue
            tags.add(aux + " " + pro)
    tags |= {"am i", "aren't i"}
    return tags


# The sets written for the project: (name, why, members). A multi-word member has its
# words joined by "_".
HAND = [
    ("one_word_tags", "single words said after a comma that close a statement as an "
     "afterthought or a check (it's late, though; you saw it, right?)",
     "right okay ok eh huh please though anyway anyhow indeed yes no yeah sure too either "
     "again remember"),
    ("two_word_tags", "question tags (isn't it, won't you) and two-word asides that close a "
     "statement (you know, of course)",
     "you_know you_see i_think i_guess i_suppose i_believe i_hope i'm_afraid i'm_sure "
     "of_course all_right thank_you or_not no_doubt for_sure mind_you is_that isn't_that "
     "was_that wasn't_that"),
    ("three_word_tags", "three-word tags and asides (don't you think, isn't that so)",
     "don't_you_think don't_you_agree wouldn't_you_say wouldn't_you_agree isn't_that_so "
     "isn't_that_right is_that_right is_that_so am_i_right or_isn't_it or_is_it "
     "or_aren't_you or_don't_you or_didn't_you or_won't_you if_you_please if_you_like "
     "as_you_know as_you_see i_think_so i_hope_so i_believe_so i_don't_think "
     "to_be_sure you_know_what"),
    ("one_word_vocatives", "forms of address that end a sentence after a comma (come "
     "here, sir): titles, kin terms, endearments and words for a group addressed",
     "sir madam ma'am miss mister dear darling honey sweetheart sweetie love mom mum mommy "
     "mother dad daddy father son grandma grandpa granny doctor doc officer sergeant "
     "captain colonel lieutenant general professor nurse coach boss buddy pal mate friend "
     "friends folks guys everyone everybody gentlemen ladies kids children boys girls boy "
     "man brother sister uncle auntie comrade comrades partner stranger kid sire"),
    ("my_vocatives", "the word after my in a two-word address (my dear, my lord)",
     "dear darling love friend friends lord lady liege son daughter boy girl child children "
     "sweet precious brother sister lads king queen honey angel pet dearest beloved"),
    ("your_vocatives", "the word after your in a two-word address (your majesty)",
     "majesty highness honor honour excellency grace lordship ladyship holiness eminence "
     "worship reverence"),
    ("one_word_continuation_phrases", "single words that open a sentence before a comma "
     "and lead on to what follows: linking and sentence adverbs, ordinal openers, "
     "interjections and the words of time that set a scene (however, first, well, today)",
     "however therefore moreover furthermore nevertheless nonetheless meanwhile "
     "consequently besides otherwise instead thus hence first firstly second secondly "
     "third thirdly finally lastly next then afterwards later now well oh anyway indeed "
     "actually certainly fortunately unfortunately luckily obviously clearly apparently "
     "surely naturally personally frankly honestly incidentally similarly likewise "
     "accordingly alternatively additionally again admittedly generally usually typically "
     "originally initially eventually ultimately overall basically hopefully "
     "interestingly sadly happily suddenly today yesterday tomorrow tonight recently "
     "still yes no"),
    ("ambig_adverbs", "-ly adverbs that, before a subordinator, may belong to the clause "
     "that follows (simply because, shortly after, only if) rather than to the one before",
     "especially particularly mainly mostly partly largely simply merely purely solely "
     "chiefly primarily principally precisely exactly immediately shortly directly only "
     "probably possibly presumably apparently usually generally specifically exclusively "
     "entirely partially certainly clearly obviously evidently surely"),
    ("emphatic_adverbs", "adverbs that bind to the subordinator, preposition or wh-word "
     "after them (even if, just before, right after, long before), so that a break goes "
     "before the adverb",
     "even just only right long soon well way ever especially particularly exactly "
     "precisely simply merely purely solely mainly chiefly largely partly primarily "
     "immediately shortly directly straight mostly almost nearly"),
    ("common_denominators", "fraction words after a or an in a mixed number (two and a "
     "half, one and a quarter)",
     "half halves third thirds quarter quarters fourth fourths fifth fifths sixth sixths "
     "seventh sevenths eighth eighths ninth ninths tenth tenths twelfth twelfths "
     "sixteenth sixteenths hundredth hundredths thousandth thousandths millionth "
     "millionths"),
    ("non_phrasal_qualifiers", "capitalised words that qualify the name before a comma "
     "(John Smith, Jr.; Acme, Inc.): generational suffixes, degrees and company forms",
     "jr sr junior senior esq esquire inc incorporated ltd limited llc plc corp "
     "corporation co phd md ii iii iv"),
    ("funct_h_delete", "function words whose h drops when they are destressed after a "
     "word (get him: [gEFIm]); the forms of have are taken by their word class",
     "he him his her himself herself"),
]


def tagged_adverbs(pkg):
    """index.adv lemmas whose senses carry a cntlist.rev count of 1 or more."""
    counts = {}
    with open(os.path.join(pkg, md.WORDNET, "cntlist.rev"), encoding="utf-8") as f:
        for line in f:
            key, _, count = line.split()
            lemma, sense = key.split("%")
            if sense.startswith("4"):
                counts[lemma] = counts.get(lemma, 0) + int(count)
    with open(os.path.join(pkg, md.WORDNET, "index.adv"), encoding="utf-8") as f:
        lemmas = [line.split()[0] for line in f if not line.startswith("  ")]
    return [w for w in lemmas if counts.get(w, 0) >= 1]


def prepositions():
    with open(os.path.join(HERE, "closed_class.tsv"), encoding="utf-8") as f:
        return {line.split("\t")[0] for line in f
                if not line.startswith("#") and "preposition" in line.split("\t")[-1]}


def key(lemma):
    """The set key of a WordNet or hand lemma (words by "_"), or None for one that holds
    anything but lower-case letters and apostrophes."""
    words = lemma.lower().split("_")
    if not all(re.fullmatch("[a-z']+", w) for w in words):
        return None
    return " ".join(words)


def derived(pkg, scowl_pkg):
    """The sets read from WordNet (PKG) and SCOWL (SCOWL_PKG), before the held-out words
    are dropped."""
    sets = {name: set() for name in NOTES}
    preps = prepositions()
    for lemma in tagged_adverbs(pkg):
        k = key(lemma)
        if k is None:
            continue
        words = k.split(" ")
        if words[0] in preps and len(words) == 2:
            sets["two_word_continuation_phrases"].add(k)
        if words[0] in preps and len(words) == 3:
            sets["three_word_continuation_phrases"].add(k)
        if words[0] == "in" and len(words) == 2:
            sets["in_continuation_phrases"].add(words[1])

    scowl = md.read_scowl_classes(scowl_pkg, ["english-words", "american-words"],
                                  SCOWL_LEVELS)
    synsets = md.read_data_verb(pkg)
    frames = {}
    for lexfile, words, _, by_word in synsets.values():
        if lexfile != COMMUNICATION_LEXFILE:
            continue
        for w in words:
            if re.fullmatch("[a-z]+", w) and w in scowl:
                frames.setdefault(w, set()).update(by_word[w])
    for name, test in FRAMES.items():
        sets[name] = {w for w, f in frames.items() if test(f)}

    todo, seen = list(EXCLAIM_SYNSETS), set()
    while todo:
        off = todo.pop()
        if off in seen:
            continue
        seen.add(off)
        _, words, hyponyms, _ = synsets[off]
        sets["exclamatory_verbs"].update(w for w in words if re.fullmatch("[a-z]+", w))
        todo.extend(hyponyms)
    return sets


def hand_sets():
    sets = {name: {key(w) for w in members.split()} for name, _, members in HAND}
    sets["two_word_tags"] |= question_tags()
    return sets


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--packages", help="folder holding the package files already fetched")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        pkg = import_sources.fetch(tmp, args.packages)
        sets = derived(pkg["wordnet"], pkg["scowl"])
    sets.update(hand_sets())
    notes = dict(NOTES, **{name: why[0].upper() + why[1:] + "." for name, why, _ in HAND})
    md.write_sets_without_unseen(sets, notes, BY)


if __name__ == "__main__":
    main()
