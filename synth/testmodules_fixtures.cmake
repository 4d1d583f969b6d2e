# The fake romanizer and the fake filter that libulx's tests load in place
# of the real modules (README.md in each folder), built like the fake
# engine into <binary dir>/synth/testdata/<folder>/<target>.so; they link
# libvukdev and the module interface only. fake_filter_noversion is the
# fake filter without a getVersion entry.
add_library(fake_romanizer MODULE ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fakeromanizer/fakeromanizer.cpp)
target_link_libraries(fake_romanizer PRIVATE vukdev ulxmodule)
set_target_properties(fake_romanizer PROPERTIES
  PREFIX "" OUTPUT_NAME fake_romanizer
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/testdata/fakeromanizer)

foreach(variant fake_filter fake_filter_noversion)
  add_library(${variant} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fakefilter/fakefilter.cpp)
  target_link_libraries(${variant} PRIVATE vukdev ulxmodule)
  set_target_properties(${variant} PROPERTIES
    PREFIX "" OUTPUT_NAME ${variant}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/testdata/fakefilter)
endforeach()
target_compile_definitions(fake_filter_noversion PRIVATE FAKE_FILTER_NO_VERSION)

function(testmodules_attach_fixtures)
  foreach(t synth_tests synth_mt_tests)
    if(TARGET ${t})
      add_dependencies(${t} fake_romanizer fake_filter fake_filter_noversion concatlib)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL testmodules_attach_fixtures)
