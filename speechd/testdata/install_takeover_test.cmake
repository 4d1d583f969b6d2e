# speechd.install.takeover: a whole install over the sd_ulx of an install
# from another build (both under DESTDIR=DEST) takes the two files over:
# the earlier build's manifests stop listing them, their other lines stay,
# and the installed ulx.conf names this build. Given BUILD, DEST, MODULES,
# CONF and PREFIX.
file(REMOVE_RECURSE "${DEST}")
# The component alone over another build's files: said, with the command
# that installs one build whole; the whole install below says nothing of
# the kind.
set(earlier "${DEST}/earlier-build")
file(MAKE_DIRECTORY "${DEST}${CONF}")
file(WRITE "${DEST}${CONF}/ulx.conf" "# Installed by the build in ${earlier}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DEST}
                ${CMAKE_COMMAND} --install ${BUILD} --component speechd
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err MATCHES "replaced by this.*cmake --install ${BUILD}")
  message(FATAL_ERROR "the component over another build's (${rc}): ${out}${err}")
endif()
file(REMOVE_RECURSE "${DEST}")
set(earlier "${DEST}/earlier-build")
set(module "${DEST}${MODULES}/sd_ulx")
set(conf "${DEST}${CONF}/ulx.conf")
file(MAKE_DIRECTORY "${earlier}" "${DEST}${MODULES}" "${DEST}${CONF}")
file(WRITE "${module}" "the earlier module\n")
file(WRITE "${conf}" "# Installed by the build in ${earlier}\nUlxIni \"/elsewhere/ulx.ini\"\n")
set(others "${DEST}/opt/earlier/lib/libulx.so.6\n${DEST}/opt/earlier/bin/ulxspeak\n")
file(WRITE "${earlier}/install_manifest.txt" "${others}${module}\n${conf}\n")
file(WRITE "${earlier}/install_manifest_speechd.txt" "${module}\n${conf}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DEST}
                ${CMAKE_COMMAND} -DULX_BUILD=${BUILD} -DULX_SPEECHD_MODULES=${MODULES}
                -DULX_SPEECHD_CONF=${CONF} -DCMAKE_INSTALL_PREFIX=${PREFIX}
                -P ${BUILD}/speechd/install-module.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the install failed (${rc}): ${out}${err}")
endif()
file(READ "${earlier}/install_manifest.txt" left)
if(NOT left STREQUAL others)
  message(FATAL_ERROR "the earlier manifest after the takeover:\n${left}\nnot:\n${others}")
endif()
file(READ "${earlier}/install_manifest_speechd.txt" left)
if(NOT left STREQUAL "")
  message(FATAL_ERROR "the earlier speechd manifest still lists:\n${left}")
endif()
file(READ "${conf}" now)
if(NOT now MATCHES "# Installed by the build in ${BUILD}\n")
  message(FATAL_ERROR "the installed ulx.conf does not name this build:\n${now}")
endif()
file(READ "${module}" head LIMIT 4 HEX)
if(NOT head STREQUAL "7f454c46")
  message(FATAL_ERROR "sd_ulx was not replaced by this build's module")
endif()
if(NOT out MATCHES "now belong to this install")
  message(FATAL_ERROR "the install did not say it took them over: ${out}")
endif()
if(err MATCHES "replaced by this build's alone")
  message(FATAL_ERROR "the whole install warned as the component alone: ${err}")
endif()
file(REMOVE_RECURSE "${DEST}")
