# cmake -DBUILD=<build tree> -DLIBDIR=lib -DINCLUDEDIR=include -DCC=<cc>
#       -DGENERATOR=<generator> -DOUTSIDE=<outside program dir> -DWORK=<dir>
#       -P checkinstall.cmake
# Installs component ulx of the build tree into WORK/prefix, checks what
# is there, then builds the outside program with pkg-config and with
# find_package(ulx) and runs both. (The whole system installed and
# speaking is system/testdata/install_check.sh.)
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
  ${INCLUDEDIR}/ulx.h share/doc/ulx/LICENSE)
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
