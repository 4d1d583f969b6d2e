# cmake -DREGCFG=<regcfg> -DDIR=<dir> -DMODULES="mandarin.so;romanizer.so;ssmlfilter.so"
#       -P register.cmake
# Registers each module in DIR/ulx.ini with regcfg, which exits with the
# module's own UnixReg result: 0 means success for the engine and the
# romanizer, 1 for the SSML filter.
file(REMOVE ${DIR}/ulx.ini)
foreach(module IN LISTS MODULES)
  set(want 0)
  if(module MATCHES "ssmlfilter")
    set(want 1)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                          ${REGCFG} ${module} ${DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL want)
    message(FATAL_ERROR "regcfg ${module} ${DIR}: ${rc} ${out}")
  endif()
endforeach()
