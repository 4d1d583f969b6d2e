# Run by CTest (a TEST_INCLUDE_FILES script) when a test executable is
# newer than its list: declares one test per GoogleTest suite of the
# executable, <prefix>.<Suite>, which runs the suite's cases in one process
# (--gtest_filter=<Suite>.*). A suite whose every case is disabled is
# declared disabled. Writes the declarations to OUT and the names to
# <TARGET>_TESTS there.
#
# A suite named in PER_CASE (<prefix>.<Suite>) is declared case by case
# instead, <prefix>.<Suite>.<Case>, each in a process of its own: for cases
# that need a fresh process.
#
# Input variables: EXE, TARGET, PREFIX, WORKDIR, LABELS, TIMEOUT, ENV, OUT,
# PER_CASE.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()

set(script "set(${TARGET}_TESTS)\n")
set(suite "")
set(enabled 0)
set(cases)
# declare(name filter disabled)
macro(declare name filter disabled)
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " LABELS [==[${LABELS}]==] TIMEOUT ${TIMEOUT})\n")
  if(NOT ENV STREQUAL "")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${ENV}]==])\n")
  endif()
  if(${disabled})
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
  string(APPEND script "list(APPEND ${TARGET}_TESTS [==[${name}]==])\n")
endmacro()
macro(declare_suite)
  if(NOT suite STREQUAL "")
    if("${PREFIX}.${suite}" IN_LIST PER_CASE)
      foreach(c IN LISTS cases)
        set(off FALSE)
        if(suite MATCHES "^DISABLED_" OR c MATCHES "^DISABLED_")
          set(off TRUE)
        endif()
        declare("${PREFIX}.${suite}.${c}" "${suite}.${c}" ${off})
      endforeach()
    else()
      set(off FALSE)
      if(enabled EQUAL 0)
        set(off TRUE)
      endif()
      declare("${PREFIX}.${suite}" "${suite}.*" ${off})
    endif()
  endif()
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # "Suite." or "Instance/Suite/0.  # TypeParam = ..." opens a suite;
  # "  Case" or "  Case/0  # GetParam() = ..." is one of its cases.
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    declare_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(enabled 0)
    set(cases)
  elseif(line MATCHES "^  ([^ ]+)")
    set(case "${CMAKE_MATCH_1}")
    list(APPEND cases "${case}")
    if(NOT suite MATCHES "^DISABLED_" AND NOT case MATCHES "^DISABLED_")
      set(enabled 1)
    endif()
  endif()
endforeach()
declare_suite()
file(WRITE "${OUT}" "${script}")
