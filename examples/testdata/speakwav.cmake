# cmake -DPROGRAM=ulxspeak -DOUT=file.wav -P speakwav.cmake: speaks a
# sentence into OUT and checks with soxi that it is a wav file with samples.
file(REMOVE ${OUT})
execute_process(COMMAND ${PROGRAM} -o ${OUT} -v 1 hello there. RESULT_VARIABLE rc
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ulxspeak failed (${rc}): ${err}")
endif()
find_program(SOXI soxi REQUIRED)
execute_process(COMMAND ${SOXI} -t ${OUT} OUTPUT_VARIABLE type RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT type MATCHES "wav")
  message(FATAL_ERROR "soxi does not read ${OUT} as wav: ${type}")
endif()
execute_process(COMMAND ${SOXI} -s ${OUT} OUTPUT_VARIABLE samples OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT samples GREATER 0)
  message(FATAL_ERROR "${OUT} holds no samples")
endif()
# A failure is reported with the library's message and a nonzero status.
execute_process(COMMAND ${PROGRAM} -l 9.0 x. RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "ulxspeak: ")
  message(FATAL_ERROR "ulxspeak -l 9.0 did not fail plainly: ${rc} ${err}")
endif()
message(STATUS "${samples} samples")
