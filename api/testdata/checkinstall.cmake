# cmake -DBUILD=<build tree> -DLIBDIR=lib -DINCLUDEDIR=include -DCC=<cc>
#       -DGENERATOR=<generator> -DOUTSIDE=<outside program dir> -DWORK=<dir>
#       -P checkinstall.cmake
# Installs component ulx of the build tree into WORK/prefix, checks what
# is there, then builds the outside program with pkg-config and with
# find_package(ulx) and runs both. Then installs the rest (modules, tools,
# configuration) into the same prefix, registers the installed modules in
# the installed ulx.ini with the installed regcfg and plugset, and speaks a
# Chinese sentence into a wav file with an outside program built with
# pkg-config.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " line "${ARGN}")
    message(FATAL_ERROR "${line} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} --component ulx)

# Exactly these files.
set(lib ${prefix}/${LIBDIR})
set(want
  ${LIBDIR}/libulx.so ${LIBDIR}/libulx.so.6 ${LIBDIR}/libulx.so.6.7.4
  ${LIBDIR}/libvukdev.so ${LIBDIR}/libvukdev.so.1 ${LIBDIR}/libvukdev.so.1.0
  ${LIBDIR}/pkgconfig/ulx.pc
  ${LIBDIR}/cmake/ulx/ulxConfig.cmake ${LIBDIR}/cmake/ulx/ulxConfigVersion.cmake
  ${INCLUDEDIR}/ulx.h)
file(GLOB_RECURSE have LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
list(FILTER have EXCLUDE REGEX "^${LIBDIR}/cmake/ulx/ulxTargets[-a-z]*\\.cmake$")
list(SORT have)
list(SORT want)
if(NOT have STREQUAL want)
  message(FATAL_ERROR "installed:\n${have}\nexpected:\n${want}")
endif()
foreach(link libulx.so libulx.so.6 libvukdev.so libvukdev.so.1)
  if(NOT IS_SYMLINK ${lib}/${link})
    message(FATAL_ERROR "${link} is not a link")
  endif()
endforeach()
if(NOT EXISTS ${lib}/cmake/ulx/ulxTargets.cmake)
  message(FATAL_ERROR "no ulxTargets.cmake")
endif()

# Names and search path recorded in the libraries.
run(objdump -p ${lib}/libulx.so.6.7.4)
foreach(line "SONAME +libulx\\.so\\.6\n" "NEEDED +libvukdev\\.so\\.1\n" "R(UN)?PATH +\\$ORIGIN\n")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "libulx: no ${line} in\n${out}")
  endif()
endforeach()
run(objdump -p ${lib}/libvukdev.so.1.0)
if(NOT out MATCHES "SONAME +libvukdev\\.so\\.1\n")
  message(FATAL_ERROR "libvukdev: no SONAME libvukdev.so.1 in\n${out}")
endif()

set(expected "6.7.4.1\n128\n")
# The package config file read by pkg-config, the library found by its
# run path.
set(ENV{PKG_CONFIG_PATH} ${lib}/pkgconfig)
run(pkg-config --cflags --libs ulx)
string(STRIP "${out}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CC} -std=c99 -Wall -Werror ${OUTSIDE}/outside.c ${flags} -Wl,-rpath,${lib}
    -o ${WORK}/outside-pc)
run(${WORK}/outside-pc)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "pkg-config build printed:\n${out}")
endif()

# The CMake package.
run(${CMAKE_COMMAND} -S ${OUTSIDE} -B ${WORK}/outside-cmake -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${CC} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK}/outside-cmake)
run(${WORK}/outside-cmake/outside)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "find_package build printed:\n${out}")
endif()
message(STATUS "installed and used: ${out}")

# The whole system, installed over it.
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
set(cfg ${prefix}/var/cfg)
foreach(file ${LIBDIR}/mandarin.so ${LIBDIR}/romanizer.so ${LIBDIR}/ssmlfilter.so
    bin/regcfg bin/plugset bin/jotcfg bin/dbgcfg bin/prunecfg var/cfg/ulx.ini)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(NOT IS_DIRECTORY ${prefix}/var/log)
  message(FATAL_ERROR "not installed: the log directory var/log")
endif()
foreach(module mandarin romanizer ssmlfilter)
  run(objdump -p ${lib}/${module}.so)
  if(NOT out MATCHES "R(UN)?PATH +\\$ORIGIN\n")
    message(FATAL_ERROR "${module}.so does not find libvukdev beside it:\n${out}")
  endif()
endforeach()

# Registration: the engine's and the romanizer's UnixReg answer 0; the SSML
# filter is a language-independent filter, registered with plugset.
foreach(module mandarin romanizer)
  run(${prefix}/bin/regcfg ${lib}/${module}.so ${cfg})
endforeach()
run(${prefix}/bin/plugset /lang:all /filter:1 /path:${lib}/ssmlfilter.so
    "/name:NUV SSML Filter" /ULXINI:${cfg}/ulx.ini)
file(READ ${cfg}/ulx.ini ini)
foreach(line "LogPath=${prefix}/var/log\n" "Path=${lib}/mandarin.so\n"
    "Path_Rom=${lib}/romanizer.so\n" "Path_Filter1=${lib}/ssmlfilter.so\n")
  string(FIND "${ini}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the installed ulx.ini has no ${line}:\n${ini}")
  endif()
endforeach()
# Installing again keeps the registrations.
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} --component config)
file(READ ${cfg}/ulx.ini again)
if(NOT again STREQUAL ini)
  message(FATAL_ERROR "installing again changed ulx.ini:\n${again}")
endif()

# An outside program built with pkg-config speaks through it.
run(${CC} -std=c99 -Wall -Werror ${OUTSIDE}/speak.c ${flags} -Wl,-rpath,${lib}
    -o ${WORK}/speak)
set(wav ${WORK}/speak.wav)
run(${CMAKE_COMMAND} -E env ULXINI=${cfg}/ulx.ini ULX_AUDIO_EMULATION=speed=100
    ${WORK}/speak ${wav})
find_program(SOXI soxi REQUIRED)
run(${SOXI} -s ${wav})
string(STRIP "${out}" samples)
run(${SOXI} -r ${wav})
string(STRIP "${out}" rate)
# About three seconds of speech at the very least.
math(EXPR least "3 * ${rate}")
if(NOT samples GREATER least)
  message(FATAL_ERROR "${wav}: ${samples} samples at ${rate} Hz")
endif()
message(STATUS "installed and spoken: ${samples} samples at ${rate} Hz")
