// English question types: a wh-question (its wh-word first, or after one
// or two prepositions or pick-up words: and where did you go?) and an
// alternative question (red or blue?).
#include <rules_english/phrasing.h>
#include <rules_english/word_classes.h>

#include "phrase_rules.h"

using namespace rk;
using namespace english_phrasing;

int isit_eng_WH(Rulix_This_Struct *self, VarStruct *phrase_left) {
    namespace L = et_phr::L::isit_eng_WH;
    Proc p(self, {});
    Ptr a(p, phrase_left), wl(p), wr(p), nl(p), nr(p), t(p);
    Short found(p), plain(p), stop(p);
    // One try: a leading preposition or pick-up word is passed over (W
    // stays when no word follows); a word that is neither ends the tries.
    auto step = [&] {
        return test(is_eq(stop, 0),
                    alt(seq(no(alt(at(wl, cat(wc::prep)), call(is_pick_up_word, wl, wr))),
                            put_i(stop, 1),
                            put_i(plain, 1)),
                        opt(nextWord(wr, nl, nr), put(wl, nl), put(wr, nr))));
    };
    return p.run(test(nextWord(a, wl, wr), set_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 step(),
                 step(),
                 test(is_eq(plain, 1), spelled(wl, wr, t, L::whomsoever), succeed()),
                 test(at(wl, cat(wc::wh)), succeed()));
}

int isit_eng_Alt(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right) {
    namespace L = et_phr::L::isit_eng_Alt;
    Proc p(self, {});
    Ptr w(p, phrase_left), b(p, phrase_right), wl(p), wr(p), t(p);
    return p.run(while_(seq(left_of(w, b, kWord), next_token(w, kWord, wl, wr)),
                        test(at(wl, cat(wc::conj)), spelled(wl, wr, t, L::w_or), succeed()),
                        action(put(w, wr))),
                 action(fail()));
}
