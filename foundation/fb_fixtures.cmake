# Test modules for the library loader tests, built into
# <binary dir>/testdata/fb where the test looks for them.
set(fb_fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/testdata/fb)

add_library(fb_testmodule MODULE ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fb/fbmodule.cpp)
set_target_properties(fb_testmodule PROPERTIES
  PREFIX "" OUTPUT_NAME fbmodule LIBRARY_OUTPUT_DIRECTORY ${fb_fixture_dir})

add_library(fb_static MODULE ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fb/fbstatic.cpp)
set_target_properties(fb_static PROPERTIES
  PREFIX "" OUTPUT_NAME fbstatic LIBRARY_OUTPUT_DIRECTORY ${fb_fixture_dir})

add_library(fb_unresolved MODULE ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fb/fbunresolved.cpp)
set_target_properties(fb_unresolved PROPERTIES
  PREFIX "" OUTPUT_NAME fbunresolved LIBRARY_OUTPUT_DIRECTORY ${fb_fixture_dir})

# fbneedsdep needs libfbdep.so, which lies in a directory that no search
# path names (no run path either): loading fbneedsdep must fail.
add_library(fb_dep SHARED ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fb/fbdep.cpp)
set_target_properties(fb_dep PROPERTIES
  OUTPUT_NAME fbdep LIBRARY_OUTPUT_DIRECTORY ${fb_fixture_dir}/hidden)
add_library(fb_needsdep MODULE ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fb/fbneedsdep.cpp)
target_link_libraries(fb_needsdep PRIVATE fb_dep)
set_target_properties(fb_needsdep PROPERTIES
  PREFIX "" OUTPUT_NAME fbneedsdep LIBRARY_OUTPUT_DIRECTORY ${fb_fixture_dir}
  SKIP_BUILD_RPATH TRUE)

# The test executables are made after this file is read (the unit tests
# not at all in the ThreadSanitizer build): attach the dependencies once
# the directory is done.
function(fb_attach_fixtures)
  if(TARGET foundation_tests)
    add_dependencies(foundation_tests fb_testmodule fb_unresolved fb_needsdep)
  endif()
  if(TARGET foundation_mt_tests)
    add_dependencies(foundation_mt_tests fb_static)
  endif()
endfunction()
cmake_language(DEFER CALL fb_attach_fixtures)
