# The fake engine module that libulx's tests load in place of the real
# engine (synth/testdata/fakeengine/README.md). Built in every build,
# the ThreadSanitizer one included, into
# <binary dir>/synth/testdata/fakeengine/fakeengine.so; it links libvukdev
# and the module interface only.
add_library(fakeengine MODULE ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fakeengine/fakeengine.cpp)
target_link_libraries(fakeengine PRIVATE vukdev ulxmodule)
set_target_properties(fakeengine PROPERTIES
  PREFIX "" OUTPUT_NAME fakeengine
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/testdata/fakeengine)

# The test executables are made after this file is read (and only the
# threaded ones in the ThreadSanitizer build).
function(fakeengine_attach_fixtures)
  foreach(t synth_tests synth_mt_tests synth_textfilter_fuzz)
    if(TARGET ${t})
      add_dependencies(${t} fakeengine)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL fakeengine_attach_fixtures)
