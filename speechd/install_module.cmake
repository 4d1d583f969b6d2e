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
  # Root's (the system's) speech server would load this install's libulx,
  # in a folder of this user: never advised. The install that works puts
  # the whole system in a prefix of root's.
  message(WARNING "sd_ulx not installed: ${blocked} cannot be written (the speech server "
          "reads its modules there). The system's speech server must not load libraries "
          "from ${CMAKE_INSTALL_PREFIX}, a prefix of yours: to speak through it, configure "
          "with -DCMAKE_INSTALL_PREFIX=/usr/local and install the whole system as root "
          "(sudo cmake --install ${ULX_BUILD}); to keep this prefix, run a speech server of "
          "your own with sd_ulx (speechd/README.md)")
  return()
endif()
# The server's folders hold one sd_ulx for all installs: the last install
# owns it. An earlier one's manifests (its ulx.conf names its build
# folder) stop listing the two files, so that removing that install
# (xargs rm < install_manifest.txt) leaves this one's module; where they
# cannot be changed, the install names the files to keep.
set(module "$ENV{DESTDIR}${ULX_SPEECHD_MODULES}/sd_ulx")
set(conf "$ENV{DESTDIR}${ULX_SPEECHD_CONF}/ulx.conf")
set(earlier "")
if(EXISTS "${conf}")
  file(STRINGS "${conf}" owner REGEX "^# Installed by the build in ")
  list(LENGTH owner n)
  if(n GREATER 0)
    list(GET owner 0 owner)
    string(REGEX REPLACE "^# Installed by the build in (.*)$" "\\1" earlier "${owner}")
  endif()
endif()
if(earlier AND NOT earlier STREQUAL ULX_BUILD)
  set(unchanged "")
  foreach(name install_manifest.txt install_manifest_speechd.txt)
    set(manifest "${earlier}/${name}")
    if(NOT EXISTS "${manifest}")
      continue()
    endif()
    file(STRINGS "${manifest}" lines)
    set(kept "")
    set(listed 0)
    foreach(line IN LISTS lines)
      if(line STREQUAL module OR line STREQUAL conf)
        set(listed 1)
      else()
        string(APPEND kept "${line}\n")
      endif()
    endforeach()
    if(NOT listed)
      continue()
    endif()
    execute_process(COMMAND test -w "${manifest}" RESULT_VARIABLE rc)
    if(rc EQUAL 0)
      file(WRITE "${manifest}" "${kept}")
      message(STATUS "sd_ulx and ulx.conf now belong to this install: taken out of ${manifest}")
    else()
      list(APPEND unchanged "${manifest}")
    endif()
  endforeach()
  if(unchanged)
    list(JOIN unchanged " and " unchanged)
    message(WARNING "sd_ulx and ulx.conf of the build in ${earlier} are replaced by this "
            "install's, and ${unchanged} still lists them: when removing that install, keep "
            "them (grep -vxF -e ${module} -e ${conf} install_manifest.txt | xargs rm)")
  endif()
endif()
set(args --install "${ULX_BUILD}" --component speechd --prefix "${CMAKE_INSTALL_PREFIX}")
if(CMAKE_INSTALL_CONFIG_NAME)
  list(APPEND args --config "${CMAKE_INSTALL_CONFIG_NAME}")
endif()
if(CMAKE_INSTALL_DO_STRIP)
  list(APPEND args --strip)
endif()
# The takeover is done and said: the component's own warning is not for it.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ULX_SPEECHD_TAKEOVER=1 "${CMAKE_COMMAND}" ${args}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installing sd_ulx failed (${rc})")
endif()
# Into this install's manifest too: removing what it lists removes them.
file(STRINGS "${ULX_BUILD}/install_manifest_speechd.txt" files)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${files})
