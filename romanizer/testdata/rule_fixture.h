// Fixture special-rule tables of the tests, compiled from testdata/rules/rule_words.tsv.
#ifndef ROM_RULE_FIXTURE_H
#define ROM_RULE_FIXTURE_H

#include <romtables/chdict.h>

extern const CHSpecDictStruct *const *RuleFixtureTables;

#endif
