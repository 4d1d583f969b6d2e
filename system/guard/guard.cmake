# The rules' output over a fixed corpus, compared with the golden file:
# every line's pinyin through the engine module alone (phonetic notation,
# enhanced phonetic text, the samples' hash) and the characters through
# libulx with the romanizer (the samples' hash). A change of the rules that
# is meant to keep their output must leave all of it byte-identical.
# cmake -DSAY=<mandarin_say> -DSPEAK=<ulxspeak> -DCORPUS=<corpus.tsv>
#       -DGOLDEN=<golden.txt> -DWORK=<dir> [-DUPDATE=1] -P guard.cmake
# (ULXINI names the ini with the real modules.)
file(MAKE_DIRECTORY ${WORK})
# A sound file is written on top of an old one: start from none.
file(REMOVE ${WORK}/engine.wav ${WORK}/ulx.wav)
file(STRINGS ${CORPUS} rows ENCODING UTF-8)
set(chars "")
set(pinyin "")
foreach(row IN LISTS rows)
  string(REPLACE "\t" ";" cols "${row}")
  list(GET cols 0 c)
  list(GET cols 1 p)
  string(APPEND chars "${c}\n")
  string(APPEND pinyin "${p}\n")
endforeach()
file(WRITE ${WORK}/chars.txt "${chars}")
file(WRITE ${WORK}/pinyin.txt "${pinyin}")

function(run_tool out)
  execute_process(COMMAND ${ARGN} INPUT_FILE ${WORK}/${INPUT}
                  OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${rc}: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(INPUT pinyin.txt)
run_tool(phonetic ${SAY} -p)
run_tool(enhanced ${SAY} -e)
run_tool(ignored ${SAY} -o ${WORK}/engine.wav)
set(INPUT chars.txt)
run_tool(ignored ${SPEAK} -o ${WORK}/ulx.wav)
file(SHA256 ${WORK}/engine.wav engine_hash)
file(SHA256 ${WORK}/ulx.wav ulx_hash)
file(SIZE ${WORK}/ulx.wav ulx_size)
if(ulx_size LESS 100000)
  message(FATAL_ERROR "libulx spoke ${ulx_size} bytes only")
endif()

set(now "# engine alone, phonetic notation\n${phonetic}# engine alone, enhanced phonetic text\n${enhanced}")
string(APPEND now "# engine alone, samples (sha256)\n${engine_hash}\n")
string(APPEND now "# libulx with the romanizer, samples (sha256)\n${ulx_hash}\n")
if(UPDATE)
  file(WRITE ${GOLDEN} "${now}")
  return()
endif()
file(READ ${GOLDEN} golden)
if(NOT now STREQUAL golden)
  file(WRITE ${WORK}/now.txt "${now}")
  message(FATAL_ERROR "the output differs from ${GOLDEN}: see ${WORK}/now.txt")
endif()
