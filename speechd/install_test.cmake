# speechd.install: cmake --install of components ulx and speechd under
# DESTDIR=DEST,
# then the module and ulx.conf where the server looks, the module
# runnable (it answers INIT's absence: QUIT) and ulx.conf naming the ini.
if(NOT MODULE MATCHES "^/.+/sd_ulx$" OR NOT CONF MATCHES "^/.+/ulx.conf$")
  message(FATAL_ERROR "no folders of the speech server configured (${MODULE}, ${CONF}): "
          "see the warning when configuring")
endif()
file(REMOVE_RECURSE ${DEST})
foreach(component ulx speechd)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DEST}
                  ${CMAKE_COMMAND} --install ${BUILD} --component ${component}
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install of ${component} failed: ${rc}")
  endif()
endforeach()
foreach(f ${MODULE} ${CONF})
  if(NOT EXISTS ${DEST}${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ ${DEST}${CONF} conf)
if(NOT conf MATCHES "UlxIni \"${INI}\"")
  message(FATAL_ERROR "ulx.conf does not name ${INI}:\n${conf}")
endif()
# libulx from the same install (the module's run path is the final one).
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${DEST}${LIBDIR} ${DEST}${MODULE} INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/testdata/quit.txt
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "210 OK QUIT\n")
  message(FATAL_ERROR "the installed module did not answer QUIT: ${rc} ${out}")
endif()
file(REMOVE_RECURSE ${DEST})
