// A word of the lexical stress tests whose stress services are the
// module's, followed by " z".
#ifndef ENGLISH_MODULE_STRESS_WORD_H
#define ENGLISH_MODULE_STRESS_WORD_H

#include <mandarin_module/tables.h>

#include "../pronunciation/english_word_test_util.h"

namespace english_test {

// Only the service slots listed in the constructor are replaced; the others stay as EnglishWord
// set them up, so a test that needs another of the module's services must add its number to the
// list.
struct ModuleStressWord : EnglishWord {
    explicit ModuleStressWord(const std::vector<Morph> &ms) : EnglishWord(ms, " z") {
        for (int s : {svc::exceptional_stress_from_dict,
                      svc::apply_spanish_stress,
                      svc::penult_one_two_longalt,
                      svc::final_one,
                      svc::penult_one,
                      svc::final_two,
                      svc::antepenult_one,
                      svc::penult_two,
                      svc::special_cases,
                      svc::default_stress,
                      svc::two_stress_begin})
            plugins.service[s] = modulePlugins()->service[s];
        // A fixed value, not a count taken from ms: ClassWord's tests divide the word with
        // syllabify() only after construction.
        univ::setShort(g().syllable_count, 1);
    }
};

}  // namespace english_test

#endif
