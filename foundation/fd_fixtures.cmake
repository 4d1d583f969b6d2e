# fdlogchild: a small program that the log and semaphore tests run in child
# processes, each with its own ULXINI, working directory and environment
# (the log's settings are fixed when libvukdev is loaded).  It is built
# into the directory the tests run in.
add_executable(fd_logchild ${CMAKE_CURRENT_SOURCE_DIR}/testdata/fd/fdlogchild.cpp)
target_link_libraries(fd_logchild PRIVATE vukdev Threads::Threads)
set_target_properties(fd_logchild PROPERTIES
  OUTPUT_NAME fdlogchild RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

# The test executables are made after this file is read (and only the
# threaded ones in the ThreadSanitizer build).
function(fd_attach_fixtures)
  foreach(t foundation_tests foundation_mt_tests)
    if(TARGET ${t})
      add_dependencies(${t} fd_logchild)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL fd_attach_fixtures)
