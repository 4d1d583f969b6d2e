# The rules' own figures, measured with the lexicon off, are the ones
# recorded before the lexicon existed, figure for figure; and a run with the
# lexicon on prints the same lines for them.
#   cmake -DHARNESS=<english_fidelity> -DDIR=<this folder> [-DONE_RUN=ON] -P rules_unchanged.cmake
# ONE_RUN (the sanitizer builds): the run with the lexicon on only. It
# measures the rules' figures with the lexicon off too, so it reaches all the
# rule code the --no-lexicon run does; the plain build checks that switch.
file(READ ${DIR}/rules_figures.txt recorded)
if(NOT ONE_RUN)
  execute_process(COMMAND ${HARNESS} --no-lexicon OUTPUT_VARIABLE off ERROR_VARIABLE err)
  if(NOT off STREQUAL recorded)
    message(FATAL_ERROR "--no-lexicon figures differ from rules_figures.txt:\n${off}${err}")
  endif()
endif()
execute_process(COMMAND ${HARNESS} OUTPUT_VARIABLE on ERROR_VARIABLE err2)
string(REGEX REPLACE "(lexicon|peer)_[^\n]*\n" "" rules_on "${on}")
if(NOT rules_on STREQUAL recorded)
  message(FATAL_ERROR "the rules' figures change with the lexicon on:\n${on}${err2}")
endif()
if(NOT on MATCHES "lexicon_running_text [0-9]+/[0-9]+")
  message(FATAL_ERROR "no lexicon figures printed:\n${on}${err2}")
endif()
