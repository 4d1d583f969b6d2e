// The normalisation driver: walks the inp tokens of a stretch and offers
// each to the token classes in a fixed order; the first that accepts it
// rewrites it and says how far it read. Then word building, forced
// synthesis, phrase building and the end of the sentence.
#include <front_literals.h>
#include <mandarin/user_dict.h>

#include "front2_procs.h"
#include "front_procs.h"
#include "front_support.h"

namespace univ {
namespace {

using ClassFn = int (*)(Rulix_This_Struct *, FV *, FV *);
using RetryFn = int (*)(Rulix_This_Struct *, FV *);

// One row of the class list: a class taking cur and next, or one taking
// cur alone that rewrites the input and sends the driver back to the same
// cur. Rows of later families are empty until they arrive.
struct ClassRow {
    const char *name;
    // Returns 0 when the class took the token; any other result passes the token on to the next
    // row.
    ClassFn fn;
    // Tested before fn, so a row that had both would never reach its fn. Here 0 means the input
    // was rewritten and the list starts again from its first row.
    RetryFn retry;
};

// The order decides, since the first row that accepts ends the search. In spell-out mode 2, for
// example, interpret_single_char_modes takes whatever reaches it, so backquote and the rows below
// are not tried. misc_chars has to stay last because it refuses nothing.
const ClassRow kClasses[] = {
    {"space", space, nullptr},
    {"process_annotation", nullptr, nullptr},
    {"ellipsis", ellipsis, nullptr},
    {"three_letter_extension", nullptr, three_letter_extension},
    {"interpret_single_char_modes", interpret_single_char_modes, nullptr},
    {"backquote", backquote, nullptr},
    {"tok_lookup", nullptr, tok_lookup},
    {"punctuation", punctuation, nullptr},
    {"parenthesis", parenthesis, nullptr},
    {"apostrophe", apostrophe, nullptr},
    {"letter_sequence", letter_sequence, nullptr},
    {"convert_digits_to_words", convert_digits_to_words, nullptr},
    {"hyphen", hyphen, nullptr},
    {"slash", slash, nullptr},
    {"quote_mark", quote_mark, nullptr},
    {"span_inverted_punct", span_inverted_punct, nullptr},
    {"bracket", bracket, nullptr},
    {"misc_chars", misc_chars, nullptr},
};

// A rewrite that sends the driver back to the same token cannot do so for
// ever: each one shortens what is left to rewrite, and a bound keeps a
// faulty one from looping.
constexpr int kMaxRetries = 64;

// Offers the token right of cur to the classes. A class that succeeds
// without moving next right of cur would stall the loop: misc_chars takes
// the token instead, and it always moves on.
void offerToken(Rulix_This_Struct *self, rk::Ptr &cur, rk::Ptr &next) {
    for (int retries = 0;; retries++) {
        bool again = false;
        for (const ClassRow &row : kClasses) {
            if (row.retry) {
                // Passes 0 to 63 may rewrite. After that the retry rows are skipped, so a token
                // rewritten 64 times still reaches the rows with fn and the loop ends.
                if (retries < kMaxRetries && row.retry(self, cur.v()) == 0) {
                    again = true;
                    break;
                }
                continue;
            }
            if (!row.fn) continue;
            // Cleared for each row, so a position set by a class that then refused is not taken
            // for the result of a later one.
            setPtr(self, *next.v(), nullptr);
            if (row.fn(self, cur.v(), next.v()) != 0) continue;
            // misc_chars is exempt because at the chart's end it leaves next at cur on purpose;
            // calling it again would change nothing.
            if (row.fn != misc_chars && !leftOfPosition(self, cur.sync(), next.sync()))
                misc_chars(self, cur.v(), next.v());
            return;
        }
        if (!again) return;
    }
}

// Returns false only when inp has no sync at or right of cur. Every other way out counts as
// success: stop reached, input used up, sentence ended, synthesis forced, or a token that did not
// move on.
bool normalizeStretch(Rulix_This_Struct *self, rk::Ptr &cur, rk::Ptr &next, rk::Ptr &stop) {
    RuleGlobals &g = G(self);
    RObj s = syncAtOrRight(self, stm::inp, cur.sync());
    if (!s) return false;
    // With the input used up and nothing left before stop there is no token to offer, so only the
    // closing step remains.
    if (g.input_exhausted.sval == 1 && emptyBetween(self, stm::inp, s, stop.sync())) {
        handle_end_of_rulix(self, stop.v());
        return true;
    }
    // A 1 left by an earlier call would end this one after its first token.
    setShort(g.at_input_end, 0);
    setPtr(self, *cur.v(), settleRight(self, s));
    setPtr(self, *stop.v(), settleRight(self, stop.sync()));
    while (!samePosition(self, cur.sync(), stop.sync())) {
        if (!inpRight(self, cur.sync())) return true;
        // Has to come before the classes: they set the token variables that this clears, and the
        // kind of the token before is saved here.
        reset_token_vars(self, cur.v());
        merge_adjacent_spaces(self, cur.v());
        offerToken(self, cur, next);
        // Needs the token's start and end together, so it runs before cur moves on.
        init_ptr_end_reproc_string(self, cur.v(), next.v());
        // Kind 0 is what reset_token_vars leaves. A class such as space sets no kind of its own,
        // so no words are built for it.
        if (g.token_kind.sval >= 1 && g.token_kind.sval <= 9)
            callService(self, svc::build_words, {cur.v(), next.v()});
        // Recorded while next is still the end the class gave; below, next may be replaced by the
        // char_count sync of that position.
        setPtr(self, g.normalized_end_ptr, next.sync());
        if (samePosition(self, next.sync(), ptrOf(g.input_end_ptr))) setShort(g.at_input_end, 1);
        // The count is kept at char_count positions: test the position's
        // sync of that stream.
        if (RObj c = memberAt(self, next.sync(), stm::char_count)) setPtr(self, *next.v(), c);
        // Success here ends the stretch at once, so phrase building and the end-of-input checks
        // are not reached for this token.
        if (forced_synthesis(self, next.v()) == 0) return true;
        if (g.phrase_break_pending.sval != 0)
            callService(self, svc::build_phrases, {cur.v(), next.v()});
        if (g.at_input_end.sval == 1) {
            // More input may follow: the next call goes on from here.
            if (g.input_exhausted.sval == 0) {
                create_final_sync(self, &g.normalized_end_ptr, next.v());
                return true;
            }
            // The input is used up. If no sentence end was found, the words still waiting are
            // closed here; otherwise there is nothing left to close.
            if (g.sentence_end_found.sval == 0) handle_end_of_rulix(self, next.v());
            return true;
        }
        // What lies right of the sentence end stays unread for another call.
        if (g.sentence_end_found.sval == 1) return true;
        RObj n = settleRight(self, next.sync());
        // A class that consumed nothing (misc_chars at the chart's end)
        // leaves the stretch: nothing right of cur remains to read.
        if (!n || !leftOfPosition(self, cur.sync(), n)) return true;
        setPtr(self, *cur.v(), n);
    }
    return true;
}

}  // namespace
}  // namespace univ

using namespace univ;

// Success does not mean that stop was reached: the driver also succeeds when it leaves early. The
// end of the last token read is in normalized_end_ptr.
int normalize_text(Rulix_This_Struct *self, FV *start, FV *end) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, start), next(p), stop(p, end);
    return p.run(rk::action(rk::when([&] { return normalizeStretch(self, cur, next, stop); }),
                            rk::succeed()));
}

int reset_token_vars(Rulix_This_Struct *self, FV *cur_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    return p.run_through(rk::action(rk::run([&] {
        RuleGlobals &g = G(self);
        setShort(g.single_digit_number, 0);
        // Kind 0 is not saved, so a space does not wipe out the kind before it. For a word of kind
        // k, a space and a number: the reset at the space saves k and clears token_kind, the reset
        // at the number finds 0 and leaves prev_token_kind at k. The saving must therefore come
        // before the loop that clears.
        if (g.token_kind.sval != 0) setShort(g.prev_token_kind, g.token_kind.sval);
        for (VarStruct *v : {&g.token_kind, &g.letter_token_type, &g.abbr_type, &g.digit_count,
                             &g.number_format, &g.phrase_break_pending, &g.hyphen_number_reading,
                             &g.user_dict_undone, &g.abbr_char_count})
            setShort(*v, 0);
        // The language of the token's own word.
        callService(self, svc::set_foreign_word_vals, {cur.v()});
    })));
}

// Looks only at the two characters left of cur and deletes at most one. As the driver calls it for
// each token, a longer run of spaces shrinks step by step while it is walked.
int merge_adjacent_spaces(Rulix_This_Struct *self, FV *cur_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    return p.run_through(rk::action(rk::run([&] {
        RObj a = nullptr, b = nullptr;
        // a receives the position left of this space, and the next read to the left starts there.
        RObj second = inpLeft(self, cur.sync(), &a);
        if (!isSpace(second)) return;
        RObj first = inpLeft(self, a, &b);
        if (!isSpace(first)) return;
        // Spaces that different input characters made both stay: a
        // char_count position between them.
        for (RObj x = rxLeftOf(self, second, stm::inp); x && x != first;
             x = rxLeftOf(self, x, stm::inp))
            if (rxIsSync(x) && rxMember(self, x, stm::char_count)) return;
        // The bounds are the items on either side of second, so first stays as the one remaining
        // space.
        deleteRange(self, stm::inp, rxLeftOf(self, second, stm::inp),
                    rxRightOf(self, second, stm::inp));
    })));
}

// Takes a single space; each further one is a token of its own.
int space(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    rk::Out next(p, next_arg);
    return p.run(rk::action(rk::when([&] {
                                RObj after = nullptr;
                                if (!isSpace(inpRight(self, cur.sync(), &after))) return false;
                                setPtr(self, *next.v(), after);
                                return true;
                            }),
                            rk::succeed()));
}

// What follows decides. An escaped backquote is read by name, two in a row are consumed without a
// word, one before an opening bracket starts phonetic notation, and any other is spelled out.
int backquote(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    rk::Out next(p, next_arg);
    return p.run(rk::action(
        rk::when([&] {
            RObj after = nullptr;
            if (inpSymbol(inpRight(self, cur.sync(), &after)) != val::inp_name::backquote)
                return false;
            // Set before the call below, because afterslash_char reads next as the end of the
            // token as well as passing it on.
            setPtr(self, *next.v(), after);
            // Escaped: read by its punctuation name.
            if (afterslash_char(self, cur.v(), next.v()) == 0) return true;
            RObj after2 = nullptr;
            const int following = inpSymbol(inpRight(self, after, &after2));
            if (following == val::inp_name::backquote) {
                setPtr(self, *next.v(), after2);
                return true;
            }
            if (following == val::inp_name::spr_open) {
                setPtr(self, *next.v(), after2);
                VarStruct zero{};
                setShort(zero, 0);
                // The third argument tells the reader where the notation comes from: 0 here for
                // running text, where the fuzz target passes 1 for a dictionary translation.
                if (callService(self, svc::handle_SPR, {cur.v(), next.v(), &zero}) == 0) {
                    setShort(G(self).token_kind, G(self).tok_letters.sval);
                    return true;
                }
                // The notation was refused. Moving next back to just after the backquote means
                // only that character is spelled, and the bracket is read as the following token.
                setPtr(self, *next.v(), after);
            }
            spell_out_token(self, cur.v(), next.v());
            return true;
        }),
        rk::succeed()));
}

// Tests only the first character right of cur. On refusal next is untouched, so backquote can go
// on to its other cases.
int afterslash_char(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    rk::InOut next(p, next_arg);
    return p.run(rk::action(rk::when([&] {
                                RObj t = inpRight(self, cur.sync());
                                if (!t || fieldOf(stm::inp, fld::inp::afterslash, t) !=
                                              val::inp_afterslash::yes)
                                    return false;
                                single_chars_to_punct(self, cur.v(), next.v());
                                return true;
                            }),
                            rk::succeed()));
}

// Mode 2 takes every token offered, modes 1 and 3 take a whole run of characters, and any other
// mode refuses so that the normal classes apply.
int interpret_single_char_modes(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    rk::Out next(p, next_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                const int mode = g.spellout_mode.sval;
                                if (mode == 2) {
                                    // An empty range to begin with. If single_chars_token leaves
                                    // next here, offerToken sees no progress and gives the token
                                    // to misc_chars.
                                    setPtr(self, *next.v(), cur.sync());
                                    single_chars_token(self, cur.v(), next.v());
                                    return true;
                                }
                                if (mode != 1 && mode != 3) return false;
                                // The run up to a space, a punctuation mark or the input end.
                                RObj x = settleRight(self, cur.sync());
                                RObj end = ptrOf(g.input_end_ptr);
                                while (x && !samePosition(self, x, end)) {
                                    RObj after = nullptr;
                                    RObj t = inpRight(self, x, &after);
                                    if (!t || isSpace(t) ||
                                        charType(t) == val::inp_character_type::punct)
                                        break;
                                    x = settleRight(self, after);
                                }
                                // An empty run is refused, which lets the mark itself through to
                                // the later classes. For "ab1," the run is "ab1"; at the comma the
                                // run is empty and the punctuation row gets its turn.
                                if (!x || samePosition(self, cur.sync(), x)) return false;
                                setPtr(self, *next.v(), x);
                                single_chars(self, cur.v(), next.v());
                                return true;
                            }),
                            rk::succeed()));
}

// Clears the mark that tok_lookup sets at the end of a replacement, which allows lookups again.
// With the mark at position 7, a token from 3 to 5 keeps it and one from 5 to 7 clears it.
int init_ptr_end_reproc_string(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg), next(p, next_arg);
    return p.run(rk::action(rk::when([&] {
                                RuleGlobals &g = G(self);
                                RObj r = ptrOf(g.reproc_end_ptr);
                                if (!r) return false;
                                // Passed once it lies right of cur and not right of next.
                                if (leftOfPosition(self, cur.sync(), r) &&
                                    !leftOfPosition(self, next.sync(), r))
                                    setPtr(self, g.reproc_end_ptr, nullptr);
                                return true;
                            }),
                            rk::succeed()));
}

int misc_chars(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg);
    rk::Out next(p, next_arg);
    return p.run_through(rk::action(rk::run([&] {
        RObj after = nullptr;
        RObj t = inpRight(self, cur.sync(), &after);
        if (!t) {
            // next equal to cur is the sign by which the driver leaves the stretch.
            setPtr(self, *next.v(), cur.sync());
            return;
        }
        setPtr(self, *next.v(), after);
        if (inpSymbol(t) == val::inp_name::silent_char) return;
        // Every other character is read by its name, so none is lost.
        char_name(self, cur.v(), next.v());
    })));
}

// Does one of two things: asks for a sentence when a word ends at this position, or else notes
// that the end of input was reached. The flag is not set here when a sentence is requested.
int handle_end_of_rulix(Rulix_This_Struct *self, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg);
    return p.run_through(rk::action(rk::run([&] {
        RuleGlobals &g = G(self);
        RObj x = at.sync();
        if (x && rxMember(self, x, stm::word) && tokenLeftOf(self, stm::word, x))
            callService(self, svc::create_sentence, {at.v()});
        else
            setShort(g.input_end_reached, 1);
    })));
}

// Succeeds only if a separator was really inserted; a failed insertion is reported like a refusal.
int separate_tokens(Rulix_This_Struct *self, FV *p_arg) {
    rk::Proc p(self, {});
    rk::Ptr at(p, p_arg);
    return p.run(rk::action(rk::when([&] {
                                // Nothing to keep apart where a word ends.
                                if (end_of_word(self, at.v()) == 0) return false;
                                RObj x = settleRight(self, at.sync());
                                return x && insertInpLeft(self, x, val::inp_name::separator,
                                                          false) != nullptr;
                            }),
                            rk::succeed()));
}

// Finds the longest dictionary entry starting at cur. One walk to the right fixes the furthest
// end, a second walks back from it and tries each word end. A hit rewrites the input, and the
// driver offers the same cur again.
int tok_lookup(Rulix_This_Struct *self, FV *cur_arg) {
    rk::Proc p(self, {});
    rk::Ptr cur(p, cur_arg), k(p);
    return p.run(
        rk::action(rk::when([&] {
                       RuleGlobals &g = G(self);
                       // No lookup starts inside a replacement still being read.
                       if (g.current_language.sval != g.lang_code_5.sval && ptrOf(g.reproc_end_ptr))
                           return false;
                       // The end: the last character before the separator that is
                       // neither punctuation nor the separator.
                       RObj end = nullptr;
                       // Punctuation is passed over without moving end, so marks inside the
                       // stretch are kept and trailing ones dropped. In "x.y," before a space, end
                       // lies after y.
                       for (RObj x = settleRight(self, cur.sync()), after = nullptr;;
                            x = settleRight(self, after)) {
                           RObj t = inpRight(self, x, &after);
                           if (!t || isSpace(t)) break;
                           if (charType(t) != val::inp_character_type::punct)
                               end = settleRight(self, after);
                       }
                       // Nothing but punctuation before the space, so there is nothing to look up.
                       if (!end) return false;
                       const rk::Lit &skip = front::L::tok_lookup::no_lookup;
                       // True when each character from cur up to the given position is in the
                       // no-lookup list.
                       auto onlySkipped = [&](RObj to) {
                           for (RObj x = settleRight(self, cur.sync()), after = nullptr;
                                leftOfPosition(self, x, to); x = settleRight(self, after)) {
                               const int c = inpSymbol(inpRight(self, x, &after));
                               bool listed = false;
                               for (int i = 0; i < skip.count; i++) listed |= skip.value(i) == c;
                               if (!listed) return false;
                           }
                           return true;
                       };
                       for (RObj x = end; x;) {
                           // Back at the start with no entry found: refuse, so that the later
                           // classes read the token unchanged.
                           if (samePosition(self, x, cur.sync())) return false;
                           RObj before = nullptr;
                           RObj t = inpLeft(self, x, &before);
                           // Both end_of_word and the dictionary call take their position from k,
                           // so it has to follow x first.
                           setPtr(self, *k.v(), x);
                           if (t && charType(t) != val::inp_character_type::punct &&
                               end_of_word(self, k.v()) == 0) {
                               // Giving up is enough here: if this stretch holds only listed
                               // characters, so does every shorter one from the same start.
                               if (onlySkipped(x)) return false;
                               if (tok_dict_entry(self, cur.v(), k.v()) == 0) {
                                   // The driver now restarts the class list at the same cur. The
                                   // mark keeps this lookup from running on its own replacement
                                   // until the driver has passed the end, except in the language
                                   // of lang_code_5.
                                   setPtr(self, g.reproc_end_ptr, k.sync());
                                   return true;
                               }
                           }
                           x = before;
                       }
                       return false;
                   }),
                   rk::succeed()));
}

// The user dictionary is asked first, so its entry wins over one in tok_dict for the same stretch.
int tok_dict_entry(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    rk::Proc p(self, {});
    rk::Ptr start(p, start_arg), end(p, end_arg);
    return p.run(rk::action(rk::when([&] {
                                VarStruct volume{};
                                setShort(volume, G(self).dict_volume_tokens.sval);
                                if (callUserDictLookup(self, &volume, start.v(), end.v()) == 0)
                                    return true;
                                return tok_dict(self, start.v(), end.v()) == 0;
                            }),
                            rk::succeed()));
}
