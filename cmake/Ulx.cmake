# ulx_add_tests(LIBS lib... [ENV VAR=value...])
#
# One GoogleTest executable per *_test.cpp in the calling directory.
# Files named *_mt_test.cpp exercise threads: they carry the label
# "threaded" and are the only tests built in the ThreadSanitizer build.
# Target names carry the directory path, so equal file names in two
# directories do not clash.
function(ulx_add_tests)
  cmake_parse_arguments(T "" "" "LIBS;ENV;SOURCES" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    set(labels unit)
    if(name MATCHES "_mt_test$")
      set(labels threaded)
    elseif(ULX_SANITIZE STREQUAL "thread")
      continue()
    endif()
    set(target ${prefix}_${name})
    add_executable(${target} ${src} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
    target_compile_definitions(${target} PRIVATE
      ULX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      ULX_BINARY_DIR="${PROJECT_BINARY_DIR}"
      TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
      TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    if(ULX_SANITIZE STREQUAL "")
      target_compile_definitions(${target} PRIVATE ULX_PLAIN_BUILD=1)
    endif()
    gtest_discover_tests(${target}
      TEST_PREFIX "${prefix}."
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS "${labels}" TIMEOUT 300 ENVIRONMENT "${T_ENV}")
  endforeach()
endfunction()
