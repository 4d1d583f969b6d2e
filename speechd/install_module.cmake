# Run by a whole install (cmake --install without --component): installs
# component speechd, sd_ulx and ulx.conf in the speech server's own
# folders, when they may be written. A user installing into a prefix of
# their own cannot write them: the install then says so and goes on.
# Given ULX_BUILD, ULX_SPEECHD_MODULES and ULX_SPEECHD_CONF.
if(CMAKE_INSTALL_COMPONENT AND NOT CMAKE_INSTALL_COMPONENT STREQUAL "speechd_whole")
  return()
endif()
set(blocked "")
foreach(dir "${ULX_SPEECHD_MODULES}" "${ULX_SPEECHD_CONF}")
  # The deepest folder of the path that exists is where it gets made.
  set(d "$ENV{DESTDIR}${dir}")
  while(NOT d STREQUAL "" AND NOT EXISTS "${d}")
    get_filename_component(d "${d}" DIRECTORY)
  endwhile()
  execute_process(COMMAND test -w "${d}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND blocked "$ENV{DESTDIR}${dir}")
  endif()
endforeach()
if(blocked)
  list(JOIN blocked " and " blocked)
  message(WARNING "sd_ulx not installed: ${blocked} cannot be written (the speech server "
          "reads its modules there). Install as root for Speech Dispatcher to find it: "
          "sudo cmake --install ${ULX_BUILD} --component speechd")
  return()
endif()
set(args --install "${ULX_BUILD}" --component speechd --prefix "${CMAKE_INSTALL_PREFIX}")
if(CMAKE_INSTALL_CONFIG_NAME)
  list(APPEND args --config "${CMAKE_INSTALL_CONFIG_NAME}")
endif()
if(CMAKE_INSTALL_DO_STRIP)
  list(APPEND args --strip)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" ${args} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installing sd_ulx failed (${rc})")
endif()
# Into this install's manifest too: removing what it lists removes them.
file(STRINGS "${ULX_BUILD}/install_manifest_speechd.txt" files)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${files})
