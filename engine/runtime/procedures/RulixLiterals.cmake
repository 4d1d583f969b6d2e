# rulix_add_literals(<target> <family> SOURCE <file.lit> [NAMESPACE <ns>])
#
# Checks a rule family's literal file and generates <family>_literals.h
# (namespace <ns>, default <family>: L::<scope>::<label> literals and
# F::<scope>::<name> first-match tables) into the target's include path.
# A faulty line stops the build with FILE:LINE: LABEL: what.
function(rulix_add_literals target family)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "SOURCE;NAMESPACE" "")
  if(NOT ARG_SOURCE OR ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "rulix_add_literals(<target> <family> SOURCE <file> [NAMESPACE <ns>])")
  endif()
  if(NOT ARG_NAMESPACE)
    set(ARG_NAMESPACE ${family})
  endif()
  get_filename_component(src ${ARG_SOURCE} ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/rulix_literals/${family})
  set(out ${dir}/${family}_literals.h)
  set(data ${PROJECT_SOURCE_DIR}/data/chart)
  set(gen ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gen_literals.py)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RULIX_PYTHON} ${gen} ${data} ${src} ${out} ${ARG_NAMESPACE}
    DEPENDS ${src} ${gen} ${PROJECT_SOURCE_DIR}/engine/runtime/chart/gen_chart_schema.py
            ${data}/schema.txt ${data}/inp_chars.tsv ${data}/phone_features.tsv
    COMMENT "Checking the literals of ${family}"
    VERBATIM)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    add_custom_target(${target}_${family}_literals DEPENDS ${out})
    add_dependencies(${target} ${target}_${family}_literals)
    target_include_directories(${target} INTERFACE ${dir})
  else()
    target_sources(${target} PRIVATE ${out})
    target_include_directories(${target} PUBLIC ${dir})
  endif()
endfunction()
