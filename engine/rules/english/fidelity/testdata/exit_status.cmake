# The harness's exit status and message for each kind of run: 2 for a usage
# or load error, 1 for a figure that measured nothing.
#   cmake -DHARNESS=<english_fidelity> -DDIR=<this folder> -P exit_status.cmake
set(failures "")
function(expect status pattern)
  execute_process(COMMAND ${HARNESS} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc STREQUAL status OR NOT "${out}${err}" MATCHES "${pattern}")
    set(failures "${failures}\n${ARGN}: status ${rc}, printed ${out}${err}" PARENT_SCOPE)
  endif()
endfunction()

expect(2 "no figure nope" --figure nope)
expect(2 "usage" --words)
expect(2 "cannot read /nonexistent" --words /nonexistent)
expect(2 "cannot read arpabet.tsv" --data /nonexistent)
expect(2 "none of its CMU pronunciations" --words ${DIR}/stray_notation.tsv)
expect(2 "cannot load /nonexistent.so" --words ${DIR}/one_word.tsv -m /nonexistent.so)
# Nothing measured is no success.
expect(1 "syllable_boundaries 0/0 0.0% target 80%"
       --words ${DIR}/one_word.tsv --figure syllable_boundaries)
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
