# Run by CTest (a TEST_INCLUDE_FILES script) when a test executable is
# newer than its list: declares one test per GoogleTest suite of the
# executable, <prefix>.<Suite>, which runs the suite's cases in one process
# (--gtest_filter=<Suite>.*). A suite whose every case is disabled is
# declared disabled. Writes the declarations to OUT and the names to
# <TARGET>_TESTS there.
#
# Input variables: EXE, TARGET, PREFIX, WORKDIR, LABELS, TIMEOUT, ENV, OUT.
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()

set(script "set(${TARGET}_TESTS)\n")
set(suite "")
set(enabled 0)
macro(declare_suite)
  if(NOT suite STREQUAL "")
    set(name "${PREFIX}.${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
      " LABELS [==[${LABELS}]==] TIMEOUT ${TIMEOUT})\n")
    if(NOT ENV STREQUAL "")
      string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${ENV}]==])\n")
    endif()
    if(enabled EQUAL 0)
      string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
    endif()
    string(APPEND script "list(APPEND ${TARGET}_TESTS [==[${name}]==])\n")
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
  elseif(line MATCHES "^  ([^ ]+)")
    if(NOT suite MATCHES "^DISABLED_" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      set(enabled 1)
    endif()
  endif()
endforeach()
declare_suite()
file(WRITE "${OUT}" "${script}")
