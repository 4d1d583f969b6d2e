# The rule objects hold no writable static data beyond an allow-list
# with reasons (cmake/rule_statics.allow): checked once the rule libraries
# are archived, in every build, failing it. Many instances run the rules
# on many threads, and the ThreadSanitizer build compiles the rules
# uninstrumented, so this check stands for it there.
get_property(_ulx_rule_libs GLOBAL PROPERTY ULX_RULE_LAYERS)
list(APPEND _ulx_rule_libs rules_chinese rules_english mandarin_rules)
set(_ulx_rule_files)
set(_ulx_rule_targets)
foreach(lib IN LISTS _ulx_rule_libs)
  if(TARGET ${lib})
    list(APPEND _ulx_rule_files $<TARGET_FILE:${lib}>)
    list(APPEND _ulx_rule_targets ${lib})
  endif()
endforeach()
set(_ulx_statics_check ${CMAKE_CURRENT_LIST_DIR}/check_rule_statics.sh)
if(_ulx_rule_targets)
  set(_ulx_allow ${CMAKE_CURRENT_LIST_DIR}/rule_statics.allow)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/rule_statics.stamp
    COMMAND sh ${_ulx_statics_check} ${_ulx_allow} ${_ulx_rule_files}
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/rule_statics.stamp
    DEPENDS ${_ulx_statics_check} ${_ulx_allow} ${_ulx_rule_targets}
    COMMENT "Checking the rule objects for writable static data" VERBATIM)
  add_custom_target(ulx_rule_statics ALL DEPENDS ${PROJECT_BINARY_DIR}/rule_statics.stamp)
  add_dependencies(ulx_tests ulx_rule_statics)
  add_dependencies(ulx_threaded_tests ulx_rule_statics)
endif()

# The check finds what it should on a planted object (plain build).
if(BUILD_TESTING AND ULX_SANITIZE STREQUAL "" AND NOT ULX_FUZZ)
  set(_ulx_fixture ${CMAKE_CURRENT_LIST_DIR}/testdata/statics)
  add_library(ulx_statics_fixture STATIC ${_ulx_fixture}/writable.cpp)
  add_dependencies(ulx_tests ulx_statics_fixture)
  add_test(NAME rules.statics.catches_writable_data
           COMMAND sh ${_ulx_statics_check} ${_ulx_fixture}/fixture.allow
                   $<TARGET_FILE:ulx_statics_fixture>)
  set_tests_properties(rules.statics.catches_writable_data PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "\\.bss: hits\n[^\n]*\\.data: limit\n[^\n]*\\.tbss: depth\nwritable static data"
    FAIL_REGULAR_EXPRESSION ": (table|names|allowed_counter)\n")
  add_test(NAME rules.statics.allow_entry_needs_a_reason
           COMMAND sh ${_ulx_statics_check} ${_ulx_fixture}/no_reason.allow
                   $<TARGET_FILE:ulx_statics_fixture>)
  set_tests_properties(rules.statics.allow_entry_needs_a_reason PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "no_reason.allow:2: entry without a reason")
endif()
