# The rules' figures over the rare words (heldout_rare.tsv, every word, the
# lexicon off) are the ones recorded in rare_figures.txt: a change of the
# rules that moves them rewrites the file (the same command's output).
#   cmake -DHARNESS=<english_fidelity> -DDATA=<data/english> -DDIR=<this folder> -P rare_unchanged.cmake
file(READ ${DIR}/rare_figures.txt recorded)
execute_process(COMMAND ${HARNESS} --words ${DATA}/heldout_rare.tsv --all --no-lexicon
                        --figure whole_words --figure phones --figure primary_stress
                OUTPUT_VARIABLE got ERROR_VARIABLE err)
if(NOT got STREQUAL recorded)
  message(FATAL_ERROR "the rare words' figures differ from rare_figures.txt:\n${got}${err}")
endif()
