# Build options and the functions that declare a directory's tests and
# fuzz targets.
#
#   ULX_WERROR=ON  warnings are errors (scripts/test.sh sets it; a user's
#                  default build does not).
#   ULX_FUZZ=ON    clang build of the fuzz targets with libFuzzer and
#                  ASan + UBSan (scripts/fuzz.sh); tests are not built.
#
# Aggregate targets: `ulx_tests` builds every test and fuzz-replay
# executable with what they depend on (the address build of
# scripts/test.sh builds only it); `ulx_threaded_tests` the threaded test
# executables with what they run (the ThreadSanitizer build builds only
# it); `ulx_fuzz` builds every fuzz target.
option(ULX_WERROR "Treat compiler warnings as errors" OFF)
option(ULX_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)
# Test and fuzz-replay sources are most of the build, and at -O2 -g they
# compile about 2.5 times slower than at -O1 with line tables, which still
# give stack traces. They follow these options whatever the build type.
set(ULX_TEST_COMPILE_OPTIONS "-O1;-g1" CACHE STRING
    "Compile options of the test and fuzz-replay sources (gcc builds)")
# Unity build of each test executable: its *_test.cpp compile in batches,
# so the headers they share (GoogleTest, the run time, the rule kit) are
# parsed, and their inline and template code generated, once a batch
# instead of once a file. scripts/test.sh turns it on; off, a developer's
# edit of one test recompiles only that file.
option(ULX_UNITY_TESTS "Compile the test sources of an executable in batches" OFF)
set(ULX_UNITY_BATCH_SIZE 8 CACHE STRING "Test sources per unity batch")
# The same for the libraries' and programs' own sources, but for the rule
# procedures (engine/rules/): a rule file's time is its own generated
# code, so a batch of them compiled slower than the files alone, while a
# batch of the other sources shares the parsing of their headers (a
# third less time). scripts/test.sh turns it on. The files below compile
# on their own: each has a file-local name (a component tag, a state
# accessor, an overload) that another file of its target also defines;
# a file leaves the list once its names are its own.
option(ULX_UNITY_LIBS "Compile the sources of each library outside the rules in batches" OFF)
set(ULX_UNITY_LIBS_SEPARATE
    api/filter.cpp
    api/instance_functions.cpp
    engine/frame/engine_calls.cpp
    engine/runtime/chart/chart_core.cpp
    engine/runtime/chart/chart_time.cpp
    engine/runtime/procedures/rulix_vars.cpp
    romanizer/internaldict.cpp
    romanizer/readingrules.cpp
    romanizer/textprocess.cpp
    ssmlfilter/ssmlescape.cpp
    ssmlfilter/ssmlhandlers.cpp
    ssmlfilter/ssmltok.cpp
    synth/synththread.cpp
    synth/textconvert.cpp
)
# Precompiled header of the test executables: every test source (every
# unity batch, every file compiled on its own) parsed GoogleTest and the
# standard headers before a line of its own, about a second of each
# compile and a fifth of the tests' compile time. With ULX_PCH they are
# parsed once a build, in one header every test executable shares.
# (The rule kit, precompiled for the rule libraries, saved about as much
# as making the header cost: its procedures' time is in their own code.)
# scripts/test.sh turns it on; off, a test file that forgets an include
# still fails to compile.
option(ULX_PCH "Precompile the headers the test executables share" OFF)
set(ULX_TEST_PCH_HEADERS
    <gtest/gtest.h> <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio>
    <cstdlib> <cstring> <fstream> <functional> <map> <memory> <mutex> <set> <sstream>
    <string> <thread> <vector>)
# One CTest test per GoogleTest suite (<dir>.<Suite>, its cases in one
# process) instead of one per case: most cases take milliseconds, and a
# process start with its static set-up (under the sanitizers, their
# run time and the leak check at exit) cost more than the case.
# scripts/test.sh turns it on; off, `ctest -R` picks single cases.
option(ULX_CTEST_SUITES "One CTest test per GoogleTest suite" OFF)
set(ULX_SUITE_TIMEOUT 900 CACHE STRING "Seconds a suite may take (ULX_CTEST_SUITES)")
set(ULX_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SuiteTests.cmake)
# Suites whose cases each need a process of their own (process-wide state
# that a case leaves behind): declared case by case in that mode too.
set(ULX_CTEST_CASE_SUITES
)
# Test files compiled on their own in the unity build: each has a
# file-local name (a fixture, helper or constant) that another test file
# of its executable also defines. A file leaves this list once its names
# are its own; a new test file that clashes comes onto it (or is renamed).
set(ULX_UNITY_SEPARATE
    engine/rules/chinese/speech/durations_flow_test.cpp
    engine/rules/chinese/mandarin_say_test.cpp
    engine/rules/chinese/pinyin_fidelity_test.cpp
    engine/rules/chinese/speech/consonant_targets_test.cpp
    engine/rules/chinese/speech/durations_test.cpp
    engine/rules/chinese/frontend/forms_test.cpp
    engine/rules/chinese/speech/nucleus_amplitude_test.cpp
    engine/rules/chinese/speech/tone_contour_test.cpp
    engine/rules/chinese/speech/vowel_targets_test.cpp
    api/dict_test.cpp
    api/filter_mt_test.cpp
    api/filter_test.cpp
    engine/frame/engine_link_test.cpp
    engine/frame/engsyn_mt_test.cpp
    engine/frame/module_registration_test.cpp
    engine/frame/vowels_test.cpp
    engine/runtime/procedures/rulekit_elems_test.cpp
    engine/runtime/procedures/rulekit_fields_test.cpp
    engine/runtime/procedures/rulekit_place_test.cpp
    engine/runtime/procedures/rulekit_scan_test.cpp
    engine/runtime/procedures/rulekit_test.cpp
    engine/runtime/procedures/rulekit_text_test.cpp
    engine/runtime/procedures/rulekit_tokens_test.cpp
    engine/runtime/procedures/rulix_scan_test.cpp
    engine/runtime/procedures/rulix_vars_test.cpp
    foundation/scrambler_test.cpp
    foundation/skiplist_test.cpp
    foundation/ulxlog_test.cpp
    foundation/ulxsem_test.cpp
    foundation/vukstring_test.cpp
    ssmlfilter/ssmlfilter_test.cpp
    ssmlfilter/ssmlhandlers_test.cpp
    synth/filtermanager_test.cpp
    synth/synthoutput_test.cpp
    synth/synththread_mt_test.cpp
    synth/synththread_test.cpp
    synth/textfilter_test.cpp
    synth/vukmessage_mt_test.cpp
)

if(ULX_WERROR)
  add_compile_options(-Werror)
endif()

if(ULX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ULX_FUZZ needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  if(NOT ULX_SANITIZE STREQUAL "")
    message(FATAL_ERROR "ULX_FUZZ brings its own sanitizers: leave ULX_SANITIZE empty")
  endif()
  # Everything gets coverage instrumentation; only the fuzz targets link
  # libFuzzer's main.
  # float-cast-overflow as in the address build: not part of undefined.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

add_custom_target(ulx_tests)
add_custom_target(ulx_threaded_tests)
add_custom_target(ulx_fuzz)

# Programs a directory adds to ulx_tests for its unit tests only: the
# threaded tests run none of them, so the ThreadSanitizer build leaves
# them out. Everything else a directory adds to ulx_tests (modules, the
# build tree's ini, helper programs) the threaded tests get too.
set(ULX_UNIT_ONLY_PROGRAMS english_fidelity mandarin_say ulxspeak)
# Called at the end of the top-level CMakeLists.txt, once every directory
# (and its deferred calls) added what it needs to ulx_tests.
function(ulx_threaded_tests_dependencies)
  get_property(deps TARGET ulx_tests PROPERTY MANUALLY_ADDED_DEPENDENCIES)
  foreach(dep ${deps})
    get_target_property(labels ${dep} ULX_TEST_LABELS)
    if(NOT dep IN_LIST ULX_UNIT_ONLY_PROGRAMS AND NOT labels STREQUAL "unit")
      add_dependencies(ulx_threaded_tests ${dep})
    endif()
  endforeach()
endfunction()

# Called at the end of the top-level CMakeLists.txt (ULX_UNITY_LIBS): every
# library and program outside engine/rules/ and outside the tests compiles
# in batches of ULX_UNITY_BATCH_SIZE.
function(ulx_unity_libraries)
  if(NOT ULX_UNITY_LIBS)
    return()
  endif()
  _ulx_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(labels ${t} ULX_TEST_LABELS)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR dir MATCHES "^${PROJECT_SOURCE_DIR}/engine/rules(/|$)" OR labels
       OR t MATCHES "^ulx_(hdr|test_pch$)")
      continue()
    endif()
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ULX_UNITY_BATCH_SIZE})
    get_target_property(sources ${t} SOURCES)
    foreach(src ${sources})
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
      if(rel IN_LIST ULX_UNITY_LIBS_SEPARATE)
        set_property(SOURCE ${abs} TARGET_DIRECTORY ${t} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# Called at the end of the top-level CMakeLists.txt. With BUILD_TESTING=OFF
# the default build makes only what a user gets: the installed targets,
# the build tree's ulx.ini of the real modules, the header check and the
# tools run from the build (ULX_RELEASE_TARGETS), with what they need. The
# rest the directories declare for their tests (fake modules and test
# libraries, test dictionary tables, the stand-in concatenative library,
# the engine-with-stand-in-romanizer ini, benchmarks, evaluation programs)
# is still built when named as a target, never by default.
set(ULX_RELEASE_TARGETS
    vukdev ulx mandarin romanizer ssmlfilter plugset jotcfg prunecfg dbgcfg regcfg
    ulxspeak sd_ulx system_ini ulx_h_documented mandarin_say romanizer_dump rulix_chartdump)
function(ulx_release_default_targets)
  if(BUILD_TESTING OR ULX_FUZZ)
    return()
  endif()
  _ulx_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(type STREQUAL "INTERFACE_LIBRARY" OR imported OR t IN_LIST ULX_RELEASE_TARGETS)
      continue()
    endif()
    set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endforeach()
endfunction()

# The targets of a directory and of every directory below it.
function(_ulx_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _ulx_targets_below("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The test executables' shared precompiled header, made by a target of
# their kind (an executable: position-independent as they are) and their
# compile options; gcc refuses a header made with other ones (an error
# here, with -Winvalid-pch and -Werror).
if(ULX_PCH AND BUILD_TESTING AND NOT ULX_FUZZ)
  set(pch_main ${PROJECT_BINARY_DIR}/ulx_test_pch.cpp)
  file(CONFIGURE OUTPUT ${pch_main} CONTENT "int main() { return 0; }\n")
  add_executable(ulx_test_pch EXCLUDE_FROM_ALL ${pch_main})
  target_link_libraries(ulx_test_pch PRIVATE GTest::gtest)
  target_compile_options(ulx_test_pch PRIVATE ${ULX_TEST_COMPILE_OPTIONS})
  if(ULX_UNITY_TESTS)
    target_compile_options(ulx_test_pch PRIVATE -Wno-subobject-linkage)
  endif()
  target_precompile_headers(ulx_test_pch PRIVATE ${ULX_TEST_PCH_HEADERS})
endif()

# Fuzz replay driver for the gcc builds: runs LLVMFuzzerTestOneInput over
# every file of the directories (or files) it is given. Compiled once, for
# every replay executable.
set(ULX_FUZZ_REPLAY_SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz/replay.cpp)
if(BUILD_TESTING AND NOT ULX_FUZZ AND NOT ULX_SANITIZE STREQUAL "thread")
  add_library(ulx_fuzz_replay OBJECT ${ULX_FUZZ_REPLAY_SOURCE})
  target_compile_options(ulx_fuzz_replay PRIVATE ${ULX_TEST_COMPILE_OPTIONS})
endif()
# The ThreadSanitizer build's suppressions (tsan_suppressions.cpp), once
# for every test executable.
if(BUILD_TESTING AND ULX_SANITIZE STREQUAL "thread")
  add_library(ulx_tsan_suppressions OBJECT ${CMAKE_CURRENT_LIST_DIR}/tsan_suppressions.cpp)
endif()
# Helpers of the fuzz targets: #include <ulxfuzz.h>.
set(ULX_FUZZ_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/fuzz)

# List of the fuzz targets of this build (target, corpus directory), read
# by scripts/fuzz.sh.
set(ULX_FUZZ_LIST ${PROJECT_BINARY_DIR}/fuzz_targets.txt)
file(WRITE ${ULX_FUZZ_LIST} "")

# ulx_add_tests(LIBS lib... [ENV VAR=value...] [SOURCES src...]
#               [SEPARATE name...] [FUZZ_LIBS lib...] [FOLDERS dir...]
#               [RELEASE_RULES])
#
# The *_test.cpp of the calling directory link into one GoogleTest
# executable <dir>_tests (label "unit"), its *_mt_test.cpp into
# <dir>_mt_tests (label "threaded", the only tests of the ThreadSanitizer
# build); <dir> is the directory path with "_" for "/". CTest names each
# test <dir>.<Suite>.<Name> and runs it in a process of its own (with
# ULX_CTEST_SUITES, each suite <dir>.<Suite> in one process). A file
# named in SEPARATE (base name, e.g. dspenv_test) gets an executable of its
# own, <dir>_<name>, for tests whose process state (static initialisers,
# environment set before first use) must not reach the others.
#
# FOLDERS: sub-folders of the calling directory whose *_test.cpp and
# *_mt_test.cpp join its executables (a library split into layer folders
# keeps one test executable and its tests' names); fuzz targets stay in
# the calling directory.
#
# RELEASE_RULES: the unit executable <dir>_tests is built in the
# ThreadSanitizer build too, label "optimised": there the rules are
# compiled at the Release build's optimisation, and these tests (the
# whole-system tables) are the run of the rules as users get them.
#
# The directory's *_fuzz.cpp are declared too (see ulx_add_fuzz_targets),
# linked with FUZZ_LIBS, or with LIBS and SOURCES when FUZZ_LIBS is not
# given.
function(ulx_add_tests)
  if(NOT BUILD_TESTING AND NOT ULX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "RELEASE_RULES" "" "LIBS;ENV;SOURCES;SEPARATE;FUZZ_LIBS;FOLDERS" ${ARGN})
  if(T_FUZZ_LIBS)
    ulx_add_fuzz_targets(LIBS ${T_FUZZ_LIBS})
  else()
    ulx_add_fuzz_targets(LIBS ${T_LIBS} SOURCES ${T_SOURCES})
  endif()
  if(ULX_FUZZ)
    return()
  endif()

  _ulx_dir_prefix(prefix)
  set(test_globs ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(folder IN LISTS T_FOLDERS)
    list(APPEND test_globs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  endforeach()
  file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
  set(unit_sources)
  set(mt_sources)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    if(name IN_LIST T_SEPARATE)
      if(name MATCHES "_mt_test$")
        _ulx_test_executable(${prefix}_${name} threaded "${src}")
      elseif(NOT ULX_SANITIZE STREQUAL "thread")
        _ulx_test_executable(${prefix}_${name} unit "${src}")
      endif()
    elseif(name MATCHES "_mt_test$")
      list(APPEND mt_sources ${src})
    else()
      list(APPEND unit_sources ${src})
    endif()
  endforeach()
  if(unit_sources AND NOT ULX_SANITIZE STREQUAL "thread")
    _ulx_test_executable(${prefix}_tests unit "${unit_sources}")
  elseif(unit_sources AND T_RELEASE_RULES)
    _ulx_test_executable(${prefix}_tests optimised "${unit_sources}")
  endif()
  if(mt_sources)
    _ulx_test_executable(${prefix}_mt_tests threaded "${mt_sources}")
  endif()
endfunction()

function(_ulx_dir_prefix var)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  set(${var} ${prefix} PARENT_SCOPE)
endfunction()

# Reads prefix and T_* of the caller.
macro(_ulx_test_executable target labels sources)
  add_executable(${target} ${sources} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
  if(TARGET ulx_tsan_suppressions)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:ulx_tsan_suppressions>)
  endif()
  _ulx_source_definitions(${target})
  target_compile_options(${target} PRIVATE ${ULX_TEST_COMPILE_OPTIONS})
  if(ULX_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ULX_UNITY_BATCH_SIZE})
    # In a batch every test file is an included file: gcc would take a
    # fixture in a file's anonymous namespace for one in a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    foreach(src ${sources} ${T_SOURCES})
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
      if(rel IN_LIST ULX_UNITY_SEPARATE)
        set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  if(TARGET ulx_test_pch)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ulx_test_pch)
  endif()
  add_dependencies(ulx_tests ${target})
  set_target_properties(${target} PROPERTIES ULX_TEST_LABELS ${labels})
  if(ULX_CTEST_SUITES)
    # Listed when CTest starts, as the discovery below does, and again
    # only when the executable or a script is newer than its list.
    set(suite_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake CONTENT
"set(exe [==[$<TARGET_FILE:${target}>]==])
if(NOT EXISTS \"\${exe}\")
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
else()
  if(NOT EXISTS [==[${suite_list}]==] OR \"\${exe}\" IS_NEWER_THAN [==[${suite_list}]==]
     OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN [==[${suite_list}]==]
     OR [==[${ULX_SUITE_TESTS_SCRIPT}]==] IS_NEWER_THAN [==[${suite_list}]==])
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -DEXE=\${exe} -DTARGET=${target}
      -DPREFIX=${prefix} [==[-DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}]==] -DLABELS=${labels}
      -DTIMEOUT=${ULX_SUITE_TIMEOUT} [==[-DENV=${T_ENV}]==] [==[-DOUT=${suite_list}]==]
      [==[-DPER_CASE=${ULX_CTEST_CASE_SUITES}]==]
      -P [==[${ULX_SUITE_TESTS_SCRIPT}]==] RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      file(REMOVE [==[${suite_list}]==])
      message(FATAL_ERROR \"listing the suites of \${exe} failed\")
    endif()
  endif()
  include([==[${suite_list}]==])
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  else()
    gtest_discover_tests(${target}
      TEST_PREFIX "${prefix}."
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS "${labels}" TIMEOUT 300)
  endif()
  # The discovery script splits a list given in PROPERTIES into separate
  # arguments (only the first variable would reach the tests): the
  # environment is set by a script of its own, run after the discovered
  # tests are declared.
  if(T_ENV AND NOT ULX_CTEST_SUITES)
    set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_env.cmake)
    file(WRITE ${env_script}
         "set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${T_ENV}]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
  endif()
endmacro()

function(_ulx_source_definitions target)
  target_compile_definitions(${target} PRIVATE
    ULX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ULX_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  if(ULX_SANITIZE STREQUAL "" AND NOT ULX_FUZZ)
    target_compile_definitions(${target} PRIVATE ULX_PLAIN_BUILD=1)
  endif()
endfunction()

# ulx_add_fuzz_targets(LIBS lib... [SOURCES src...])
#
# One executable <dir>_<NAME>_fuzz per NAME_fuzz.cpp of the calling
# directory, defining LLVMFuzzerTestOneInput; its seed corpus is
# testdata/fuzz/NAME/ beside it. In the gcc builds (plain, ASan + UBSan) it
# links the replay driver and CTest replays the corpus as test
# <dir>.fuzz.<NAME> (label "fuzz"); with ULX_FUZZ it links libFuzzer. Not
# built in the ThreadSanitizer build. ulx_add_tests calls it; a directory
# without tests calls it itself. A directory whose product is a MODULE
# names a static or object library with the module's code in LIBS (the
# same its tests link).
function(ulx_add_fuzz_targets)
  if(NOT BUILD_TESTING AND NOT ULX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "LIBS;SOURCES" ${ARGN})
  get_property(done DIRECTORY PROPERTY ULX_FUZZ_DECLARED)
  if(done OR ULX_SANITIZE STREQUAL "thread")
    return()
  endif()
  set_property(DIRECTORY PROPERTY ULX_FUZZ_DECLARED TRUE)
  _ulx_dir_prefix(prefix)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  foreach(src ${fuzzers})
    get_filename_component(file ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${file})
    set(target ${prefix}_${file})
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fuzz/${name})
    if(NOT IS_DIRECTORY ${corpus})
      message(FATAL_ERROR "${src}: its seed corpus ${corpus} is missing")
    endif()
    if(ULX_FUZZ)
      add_executable(${target} ${src} ${F_SOURCES})
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
      add_executable(${target} ${src} $<TARGET_OBJECTS:ulx_fuzz_replay> ${F_SOURCES})
      target_compile_options(${target} PRIVATE ${ULX_TEST_COMPILE_OPTIONS})
      add_dependencies(ulx_tests ${target})
      add_test(NAME ${prefix}.fuzz.${name} COMMAND ${target} ${corpus})
      # An object used after its destructor (at exit too) prints this
      # and may still end with status 0.
      set_tests_properties(${prefix}.fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300
        FAIL_REGULAR_EXPRESSION "pure virtual method called")
    endif()
    target_link_libraries(${target} PRIVATE ${F_LIBS} Threads::Threads ${CMAKE_DL_LIBS})
    target_include_directories(${target} PRIVATE ${ULX_FUZZ_INCLUDE})
    _ulx_source_definitions(${target})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    add_dependencies(ulx_fuzz ${target})
    file(APPEND ${ULX_FUZZ_LIST} "${target}\t${corpus}\n")
  endforeach()
endfunction()
