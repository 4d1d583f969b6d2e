// The plug-in table: the procedures of later rule families that the
// universal procedures call. Each entry takes the instance and its
// arguments as an array of rule variables; `plug<&fn>` adapts a rule
// procedure of any arity. An empty entry fails and changes nothing.
//
// The module's table is filled where the families are linked; an instance
// whose engine-link state names a table of its own (tests) uses that one.
#ifndef UNIVERSAL_PLUGINS_H
#define UNIVERSAL_PLUGINS_H

#include <cstddef>
#include <initializer_list>
#include <utility>

#include <rules_universal/hook_list.h>
#include <rulix/rulix.h>

using PlugFn = int (*)(Rulix_This_Struct *self, VarStruct *const *args);

// clang-format off
// Lists of names: the formatter reads them as nested calls.
#define UNIV_SERVICES(S)                                                                           \
    S(normalize_text)                                                                              \
    S(potential_sent_end)                                                                          \
    S(create_sentence)                                                                             \
    S(generate_durations)                                                                          \
    S(generate_intonation) S(generate_acoustic_vals) S(handle_pause) S(word_level_rules)           \
        S(phrase_level_rules) S(count_cumulative_chars) S(create_chi_syllables)                    \
            S(pure_english_check) S(generate_sc_tone) S(init_scvoice_vars) S(count_sylls)          \
                S(find_most_stressed_syll) S(print_enhanced_SPR) S(print_spr) S(reset_phrase_vars) \
                    S(register_chi_phones) S(register_eng_phones) S(init_user_dicts)               \
                        S(placePhoneme) S(placePhonemeText) S(init_chi_eng_vars) S(init_eng_vars)  \
                            S(init_chi_vars) S(reset_chi_sent_vars) S(set_eng_global_constants)    \
                                S(set_chi_global_constants) /* text front end */ S(build_words)    \
                                    S(build_phrases) S(handle_SPR) S(set_foreign_word_vals)        \
                                        S(delimit_sentence) S(delete_inp_from_left)                \
                                            S(delete_inp_from_right)

// The services of the linguistic structure and the English rules that the
// speech passes call.
#define UNIV_SPEECH_SERVICES(S)                                                                    \
    S(estimate_nsylls) S(num_words_in_range) S(in_syllable) S(delete_phone_from_left)             \
        S(eng_first_postnucl_accent)

// Text front end III: the annotation reader (the driver's class 2) and
// the Chinese procedures it calls.
#define UNIV_ANNO_SERVICES(S) S(process_annotation) S(input_type_anno) S(chi_word_cat_anno)
// The Chinese tone mark the enhanced notation writes after each phone.
#define UNIV_NOTATION_SERVICES(S) S(print_chi_espr_tone)
// The services of the Chinese syllables and word pipeline and of the
// English word rules that word building and its drivers call.
#define UNIV_STRUCTURE_SERVICES(S)                                                                 \
    S(chi_symbolic_rules) S(eng_symbolic_rules) S(generate_chi_diaphons) S(adjust_phones)         \
        S(assign_chi_stress) S(tone_sandhi) S(multisyll_sandhi) S(chi_words)
// Text front end II: the services of the linguistic structure, the
// Chinese and English text rules and the boundaries that the letter,
// number, punctuation and symbol classes call.
#define UNIV_FRONT2_SERVICES(S)                                                                    \
    S(convert_chi_phone_and_postcode)                                                              \
    S(convert_eng_phone_number)                                                                    \
    S(eng_hyphenated_word)                                                                         \
    S(eng_words_dict_lookup)                                                                       \
    S(eng_internal_dict_lookup)                                                                    \
    S(mark_word_stress)                                                                            \
    S(mark_word_str_annot)                                                                         \
    S(insert_non_phrase_pause)                                                                     \
    S(count_chars)                                                                                 \
    S(reset_endptr)                                                                                \
    S(is_spr)

// Chinese consonant targets: the formants a segment leaves for the next
// one, kept by the Chinese vowel targets' procedure.
#define UNIV_CHI_CONS_SERVICES(S) S(get_preformant_var)
// Phrasing: the Chinese and English procedures the universal phrasing
// rules call (an English entry left empty fails: adjust_eng_word_stress
// until the English phrase stress fills it).
#define UNIV_PHRASING_SERVICES(S)                                                                  \
    S(chi_post_comma_phrase)                                                                       \
    S(estimate_numsylls)                                                                           \
    S(num_sylls_in_range)                                                                          \
    S(set_chi_min_syll_vals)                                                                       \
    S(eng_post_comma_phrase)                                                                       \
    S(eng_said_phrase)                                                                             \
    S(adjust_eng_word_stress)
// The Chinese tone contour: the pitch code's levels, a service of the
// tone-sandhi rules.
#define UNIV_TONE_SERVICES(S) S(get_tone_level)
// English root stress: the pattern procedures the root-stress dispatcher
// tries in order (the exceptions, the patterns by ending, the default,
// then the secondary stress at the root's start). An entry the English
// rules do not fill stays empty and fails.
#define UNIV_ENG_STRESS_SERVICES(S)                                                               \
    S(exceptional_stress_from_dict)                                                                \
    S(apply_spanish_stress)                                                                        \
    S(penult_one_two_longalt)                                                                      \
    S(final_one)                                                                                   \
    S(penult_one)                                                                                  \
    S(final_two)                                                                                   \
    S(antepenult_one)                                                                              \
    S(penult_two)                                                                                  \
    S(special_cases)                                                                               \
    S(default_stress)                                                                              \
    S(two_stress_begin)
// clang-format on

// The English approximant loci (retroflex, lateral, labial-velar and
// palatal), which the General American nuclei r, R, l, w and y take their
// F2 and F3 from. They belong to the English consonant values; until
// those fill them the entries stay empty, the call fails and the nucleus
// keeps the targets it set itself.
#define UNIV_ENG_LOCI_SERVICES(S) S(eng_ret_Fv) S(eng_lat_Fv) S(eng_bilab_Fv) S(eng_high_pal_Fv)

// Services by name: svc::normalize_text ...
namespace svc {
enum : int {
#define UNIV_SVC_ENUM(n) n,
    UNIV_SERVICES(UNIV_SVC_ENUM) UNIV_SPEECH_SERVICES(UNIV_SVC_ENUM)
        UNIV_ANNO_SERVICES(UNIV_SVC_ENUM) UNIV_NOTATION_SERVICES(UNIV_SVC_ENUM)
            UNIV_STRUCTURE_SERVICES(UNIV_SVC_ENUM) UNIV_FRONT2_SERVICES(UNIV_SVC_ENUM)
                UNIV_CHI_CONS_SERVICES(UNIV_SVC_ENUM) UNIV_PHRASING_SERVICES(UNIV_SVC_ENUM)
                    UNIV_TONE_SERVICES(UNIV_SVC_ENUM) UNIV_ENG_STRESS_SERVICES(UNIV_SVC_ENUM)
                        UNIV_ENG_LOCI_SERVICES(UNIV_SVC_ENUM)
#undef UNIV_SVC_ENUM
                            kCount
};
}  // namespace svc

// Hooks by name: hook::tok_dict ...
namespace hook {
enum : int {
#define UNIV_HOOK_ENUM(n, ...) n,
    UNIV_HOOKS(UNIV_HOOK_ENUM)
#undef UNIV_HOOK_ENUM
        kCount
};
}  // namespace hook

struct HookTargets {
    PlugFn chi;
    PlugFn eng;
};

struct RulePlugins {
    PlugFn service[svc::kCount];
    HookTargets hook[hook::kCount];
};

// The table an instance uses (never null): its engine-link state's, else
// its entry table's, else an empty one. The module fills the table
// (engine/module), so no layer of the rules names a language.
const RulePlugins *rulePlugins(Rulix_This_Struct *self);
// Calls a service: 94 when its entry is empty.
int callService(Rulix_This_Struct *self, int which, std::initializer_list<VarStruct *> args = {});

// The annotation reader as a class of the normalisation driver, reached
// through the table (empty: the class is skipped).
inline int process_annotation_entry(Rulix_This_Struct *self, VarStruct *cur, VarStruct *next) {
    return callService(self, svc::process_annotation, {cur, next});
}

namespace plugdetail {
template <class... A, size_t... I>
int invoke(int (*f)(Rulix_This_Struct *, A...), Rulix_This_Struct *self, VarStruct *const *a,
           std::index_sequence<I...>) {
    (void)a;
    return f(self, a[I]...);
}
template <class F>
struct Arity;
template <class... A>
struct Arity<int (*)(Rulix_This_Struct *, A...)> {
    static constexpr size_t value = sizeof...(A);
};
}  // namespace plugdetail

// A rule procedure int fn(self, VarStruct *...) as a plug-in entry.
template <auto F>
int plug(Rulix_This_Struct *self, VarStruct *const *args) {
    constexpr size_t n = plugdetail::Arity<decltype(F)>::value;
    return plugdetail::invoke(F, self, args, std::make_index_sequence<n>{});
}

// A service as a rule procedure of its arity, for call() in the kit:
// fails when the entry is empty.
template <int Which, class... A>
int callServiceProc(Rulix_This_Struct *self, A *...args) {
    return callService(self, Which, {args...});
}

#endif
