# ulx_tool(NAME SOURCES src... [LIBS lib...])
#
# One configuration tool: built as NAME, installed to bin/ by
# `cmake --install`; it finds libvukdev (installed once, with libulx) in
# the library directory by its run path.
function(ulx_tool name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tools)
  if(T_LIBS)
    target_link_libraries(${name} PRIVATE ${T_LIBS})
  endif()
  include(GNUInstallDirs)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endfunction()

# ulx_tool_tests(NAME [LIBS lib...] [SOURCES src...] [DEPENDS target...]
#                [DEFINITIONS def...]): the tool's *_test.cpp files (and its
# *_fuzz.cpp, with LIBS and SOURCES), told where the tool is (TOOL_PATH)
# and given the shared test helpers.
function(ulx_tool_tests name)
  cmake_parse_arguments(T "" "" "LIBS;SOURCES;DEPENDS;DEFINITIONS" ${ARGN})
  ulx_add_tests(LIBS ${T_LIBS} SOURCES ${T_SOURCES})
  set(target tools_${name}_tests)
  if(TARGET ${target})
    target_include_directories(${target} PRIVATE
      ${PROJECT_SOURCE_DIR}/tools ${PROJECT_SOURCE_DIR}/foundation
      ${PROJECT_SOURCE_DIR}/foundation/include)
    target_compile_definitions(${target} PRIVATE TOOL_PATH="$<TARGET_FILE:${name}>"
      ${T_DEFINITIONS})
    add_dependencies(${target} ${name} ${T_DEPENDS})
  endif()
endfunction()
