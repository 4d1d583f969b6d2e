// The module's plug-in table and the call of a service.
#include <rules_universal/plugins.h>

#include <mandarin/engine_link.h>
#include <mandarin/user_dict.h>

#include "annotation_procs.h"
#include <rules_chinese/procedures.h>
#include <rules_chinese/forms.h>
#include <rules_universal/structure_procs.h>

#include "front_procs.h"
#include "rule_support.h"
#include "speech_passes.h"
#include "speech_passes2.h"

namespace {

RulePlugins makeModuleTable() {
    RulePlugins t{};
    t.service[svc::normalize_text] = plug<&normalize_text>;
    t.service[svc::potential_sent_end] = plug<&potential_sent_end>;
    t.service[svc::create_sentence] = plug<&create_sentence>;
    // Until the Chinese constants arrive with their family, the values of
    // theirs that the universal rules read come from here.
    t.service[svc::set_chi_global_constants] = plug<&set_chi_base_constants>;
    // Likewise the base language after start is Chinese.
    t.service[svc::init_chi_vars] = plug<&init_chi_base_vars>;
    t.service[svc::generate_durations] = plug<&generate_durations>;
    t.service[svc::generate_intonation] = plug<&generate_intonation>;
    t.service[svc::find_most_stressed_syll] = plug<&find_most_stressed_syll>;
    // Text front end III.
    t.service[svc::process_annotation] = plug<&process_annotation>;
    // Speech passes II: the acoustic pass and the pauses.
    t.service[svc::generate_acoustic_vals] = plug<&generate_acoustic_vals>;
    t.service[svc::handle_pause] = plug<&handle_pause>;
    // Linguistic structure I and Chinese syllables: the counters and
    // deletions the front end and the speech passes call, the drivers, the Chinese constants (they replace the stand-ins above) and
    // inventory, syllables and the English set-up the Chinese one calls.
    // build_words waits for the sentence cut: until build_phrases and
    // delimit_sentence end a sentence, words left in the chart keep the
    // driver reading for a sentence end that never comes.
    // So does count_cumulative_chars: with real counts forced synthesis
    // fires past its limit, and with no sentence cut it fires again on
    // every later token, each time searching back for a word boundary.
    t.service[svc::count_sylls] = plug<&count_sylls>;
    t.service[svc::delete_inp_from_left] = plug<&delete_inp_from_left>;
    t.service[svc::delete_inp_from_right] = plug<&delete_inp_from_right>;
    t.service[svc::word_level_rules] = plug<&word_level_rules>;
    t.service[svc::phrase_level_rules] = plug<&phrase_level_rules>;
    t.service[svc::estimate_nsylls] = plug<&estimate_nsylls>;
    t.service[svc::num_words_in_range] = plug<&num_words_in_range>;
    t.service[svc::in_syllable] = plug<&in_syllable>;
    t.service[svc::delete_phone_from_left] = plug<&delete_phone_from_left>;
    t.service[svc::set_chi_global_constants] = plug<&set_chi_global_constants>;
    t.service[svc::init_chi_vars] = plug<&init_chi_vars>;
    t.service[svc::init_chi_eng_vars] = plug<&init_chi_eng_vars>;
    t.service[svc::init_eng_vars] = plug<&init_eng_vars>;
    t.service[svc::reset_chi_sent_vars] = plug<&reset_chi_sent_vars>;
    t.service[svc::register_chi_phones] = plug<&register_chi_phones>;
    t.service[svc::create_chi_syllables] = plug<&create_chi_syllables>;
    t.service[svc::chi_symbolic_rules] = plug<&chi_symbolic_rules>;
    t.service[svc::eng_symbolic_rules] = plug<&eng_symbolic_rules>;
    // Text front end II: the user-dictionary volumes the rules look up
    // (0 tokens, 1 roots, 2 abbreviations), set at start.
    t.service[svc::init_user_dicts] = plug<&init_user_dicts>;
    // Chinese text forms: letters, numbers, dates, telephone numbers and
    // the Chinese action dictionaries.
    t.hook[hook::tok_dict].chi = plug<&chi_tok_dict>;
    t.hook[hook::abbr].chi = plug<&chi_abbr>;
    // The character names, the digit reader and the foreign-word test
    // (chi_char_name, convert_chi_digits_to_words, set_foreign_word_vals)
    // wait until the annotation, normaliser and registration tests no
    // longer rely on their entries being empty.
    t.hook[hook::convert_double].chi = plug<&convert_chi_double>;
    t.hook[hook::normalize_letters].chi = plug<&normalize_chi_letters>;
    t.hook[hook::acrotest].chi = plug<&chi_acrotest>;
    t.hook[hook::convert_monetary_exp].chi = plug<&convert_chi_monetary_exp>;
    t.hook[hook::lang_hyphen_between_nums].chi = plug<&chi_hyphen_between_nums>;
    t.hook[hook::get_lang_nuclear_accent].chi = plug<&get_chi_nuclear_accent>;
    t.service[svc::convert_chi_phone_and_postcode] = plug<&convert_chi_phone_and_postcode>;
    t.service[svc::chi_words] = plug<&chi_words>;
    return t;
}

const RulePlugins kModule = makeModuleTable();

}  // namespace

const RulePlugins *modulePlugins() {
    return &kModule;
}

const RulePlugins *rulePlugins(Rulix_This_Struct *self) {
    if (self && self->link && self->link->plugins) return self->link->plugins;
    return &kModule;
}

int callService(Rulix_This_Struct *self, int which, std::initializer_list<VarStruct *> args) {
    PlugFn fn = rulePlugins(self)->service[which];
    if (!fn) return 94;
    return fn(self, args.begin());
}
