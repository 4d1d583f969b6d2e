# cmake -DREGCFG=<regcfg> -DPLUGSET=<plugset> -DDIR=<dir>
#       -DMODULES="mandarin.so;romanizer.so" -DFILTER=<ssmlfilter.so> -P register.cmake
# Registers the engine and the romanizer in DIR/ulx.ini with regcfg, which
# exits with the module's own UnixReg result (0 is success), and the SSML
# filter with plugset as a language-independent filter, where libulx looks
# for it by its description: its own UnixReg would write a "1.0" section
# without an engine, which an instance without a language would pick.
file(REMOVE ${DIR}/ulx.ini)
foreach(module IN LISTS MODULES)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                          ${REGCFG} ${module} ${DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "regcfg ${module} ${DIR}: ${rc} ${out}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                        ${PLUGSET} /lang:all /filter:1 /path:${FILTER} "/name:NUV SSML Filter"
                        /ULXINI:${DIR}/ulx.ini
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(STRINGS ${DIR}/ulx.ini filter REGEX "^Path_Filter1=")
if(NOT filter)
  message(FATAL_ERROR "plugset ${FILTER}: ${rc} ${out}")
endif()
