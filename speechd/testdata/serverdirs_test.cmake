# cmake -DWORK=<scratch folder> -P serverdirs_test.cmake
# The speech server's folders as ulx_speechd_server_dirs finds them, from
# pkg-config's variables and from a stand-in server program that holds
# folder names as strings, as the real one does.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../serverdirs.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/lib/speech-dispatcher-modules ${WORK}/etc/speech-dispatcher/modules
     ${WORK}/etc/nomodules/speech-dispatcher)
# Strings as the server holds them, NUL after each: a format, a folder
# that does not exist, the ones that do, a configuration folder without
# modules/.
execute_process(COMMAND printf "%s\\0" "ELF" "%s/../libexec/speech-dispatcher-modules"
  "/nonexistent/speech-dispatcher-modules" "${WORK}/etc/nomodules/speech-dispatcher"
  "${WORK}/lib/speech-dispatcher-modules/" "${WORK}/etc/speech-dispatcher"
  "Looking for configuration in %s" OUTPUT_FILE ${WORK}/server)
set(failures 0)
# case name | SERVER | PC_MODULES | PC_CONF | PC_PREFIX | modules | conf
set(cases
  "pkg-config names both|${WORK}/server|/pc/mods|/pc/conf|/usr|/pc/mods|/pc/conf"
  "pkg-config without moduleconfdir: the server's|${WORK}/server|/pc/mods||/usr|/pc/mods|${WORK}/etc/speech-dispatcher/modules"
  "pkg-config alone, prefix /usr||/usr/lib/speech-dispatcher-modules||/usr|/usr/lib/speech-dispatcher-modules|/etc/speech-dispatcher/modules"
  "pkg-config alone, another prefix||/opt/sd/lib/m||/opt/sd|/opt/sd/lib/m|/opt/sd/etc/speech-dispatcher/modules"
  "the server alone|${WORK}/server||||${WORK}/lib/speech-dispatcher-modules|${WORK}/etc/speech-dispatcher/modules"
  "nothing||||||"
  "a server path that is no file|${WORK}/missing||||||")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" f "${c}")
  # Empty fields: list(GET) keeps them, as the list is built from "|".
  list(GET f 0 name)
  list(GET f 1 server)
  list(GET f 2 pcm)
  list(GET f 3 pcc)
  list(GET f 4 pcp)
  list(GET f 5 want_modules)
  list(GET f 6 want_conf)
  ulx_speechd_server_dirs(modules conf SERVER "${server}" PC_MODULES "${pcm}" PC_CONF "${pcc}"
    PC_PREFIX "${pcp}")
  if(NOT modules STREQUAL want_modules OR NOT conf STREQUAL want_conf)
    message(SEND_ERROR "${name}: got '${modules}' '${conf}', want '${want_modules}' '${want_conf}'")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
