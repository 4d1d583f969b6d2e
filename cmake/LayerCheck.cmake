# The rules' layers point one way (CTest, plain build):
#
#   rules.layers   each layer library of the universal rules (the global
#                  property ULX_RULE_LAYERS, in the pipeline's order) names
#                  no language library, no module library and no later
#                  layer on its link line; its sources and headers (tests
#                  excepted) include no header of a language, of the module
#                  or of a later layer, generated literal headers included;
#                  and its archive needs no symbol that only a later layer
#                  or a language defines (a call through a declaration that
#                  a lower header holds)
#                  and, inside a language library split into sub-folders
#                  (the global property ULX_RULE_FOLDERS, "<root>|<folder>,..."
#                  lowest first), no sub-folder's source or header (tests
#                  excepted) includes a header of a later sub-folder, by a
#                  "../folder/" path or by a name only that folder holds;
#                  where the entry names a public folder of include/
#                  ("<root>|<folders>|include/DIR"), its header NAME.h is
#                  folder NAME's (a call upward needs its include) and one
#                  named after no folder is the library's top, which no
#                  folder may include; a folder's public header includes
#                  none of a later folder; every sub-folder but include/,
#                  testdata/ and testsupport/ (test helpers, excepted as
#                  tests and *_test_util.h are) has a place
#   rules.layers.catches_a_planted_violation
#                  the same script over cmake/testdata/layers, a layer that
#                  links and includes a language and a folder that includes
#                  a later one, by path, by name, through the later
#                  folder's public header or the top's, and a public header
#                  that includes a later one: it must fail, naming each
#
# Included at the end of the top-level CMakeLists.txt, after every library
# is defined. The same file is the script the tests run (cmake -P).

if(CMAKE_SCRIPT_MODE_FILE)
  # ---- script mode ------------------------------------------------------
  cmake_policy(VERSION 3.25)
  # The includes of the sources and headers below dir, tests, fuzz targets,
  # benchmarks and test support excepted (they may run the whole program):
  # "<path from dir>|<include as written, with its quotes or brackets>".
  function(production_includes dir out)
    set(result "")
    file(GLOB_RECURSE files "${dir}/*.cpp" "${dir}/*.h")
    foreach(f IN LISTS files)
      file(RELATIVE_PATH rel "${dir}" "${f}")
      if(rel MATCHES "(_test|_mt_test|_fuzz|_bench)\\.cpp$" OR rel MATCHES "_test_util\\.h$"
         OR rel MATCHES "(^|/)(testsupport|testdata)/")
        continue()
      endif()
      file(STRINGS "${f}" incs REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
      foreach(inc IN LISTS incs)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]+[>\"]).*" "\\1" h "${inc}")
        list(APPEND result "${rel}|${h}")
      endforeach()
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
  endfunction()

  # LIST: lines "layer|<name>|<source dir>|<binary dir>|<archive>|<links>"
  # and "upper|<name>|<source dir>|<binary dir>|<archive>" (a language or
  # the module), the layers in their order; <links> joined by ","; and
  # "folders|<root>|<folder>,...[|include/DIR]" (a library's sub-folders,
  # lowest first, and the folder of its public headers named by layer).
  # An archive that does not exist is not read (the fixture has none).
  file(STRINGS "${LIST}" lines)
  set(failures "")
  set(names "")
  set(folder_lines "")
  foreach(line IN LISTS lines)
    string(REPLACE "|" ";" parts "${line}")
    list(GET parts 0 kind)
    if(kind STREQUAL "folders")
      list(APPEND folder_lines "${line}")
      continue()
    endif()
    list(GET parts 1 name)
    list(GET parts 2 src_${name})
    list(GET parts 3 bin_${name})
    list(GET parts 4 archive_${name})
    set(kind_${name} ${kind})
    set(links_${name} "")
    if(kind STREQUAL "layer")
      list(LENGTH parts n)
      if(n GREATER 5)
        list(GET parts 5 l)
        string(REPLACE "," ";" links_${name} "${l}")
      endif()
    endif()
    list(APPEND names ${name})
  endforeach()

  # The headers each library offers: its include/ folder and what the build
  # generated for it (literal headers, tables), by the name a user writes.
  foreach(name IN LISTS names)
    set(headers_${name} "")
    if(IS_DIRECTORY "${src_${name}}/include")
      file(GLOB_RECURSE hs RELATIVE "${src_${name}}/include" "${src_${name}}/include/*.h")
      list(APPEND headers_${name} ${hs})
    endif()
    if(IS_DIRECTORY "${bin_${name}}")
      file(GLOB_RECURSE hs "${bin_${name}}/*.h")
      foreach(h IN LISTS hs)
        get_filename_component(base "${h}" NAME)
        list(APPEND headers_${name} ${base})
      endforeach()
    endif()
  endforeach()

  set(later "")
  set(order "")
  foreach(name IN LISTS names)
    if(kind_${name} STREQUAL "layer")
      list(APPEND order ${name})
    endif()
  endforeach()
  list(REVERSE order)
  # Walk from the last layer down: "later" holds every library a layer may
  # not reach (the languages and the module first).
  foreach(name IN LISTS names)
    if(kind_${name} STREQUAL "upper")
      list(APPEND later ${name})
    endif()
  endforeach()
  foreach(name IN LISTS order)
    # The link line.
    foreach(l IN LISTS links_${name})
      if(l IN_LIST later)
        list(APPEND failures "${name}: links ${l}, a language, the module or a later layer")
      endif()
    endforeach()
    production_includes("${src_${name}}" incs)
    foreach(e IN LISTS incs)
      string(REGEX REPLACE "^([^|]*)\\|.(.*).$" "\\1;\\2" e "${e}")
      list(GET e 0 rel)
      list(GET e 1 h)
      foreach(u IN LISTS later)
        if(h IN_LIST headers_${u})
          list(APPEND failures "${name}: ${rel} includes ${h} of ${u}")
        endif()
      endforeach()
    endforeach()
    list(APPEND later ${name})
  endforeach()

  # An include of the public header h by where, of the folder at index
  # at: none of the library's top, none of a later folder's.
  macro(check_public_include where at h)
    if(public_${h} STREQUAL "")
      list(APPEND failures "${lib}: ${where} includes <${h}>, the library's top")
    else()
      list(FIND forder "${public_${h}}" _to)
      if(_to GREATER ${at})
        list(APPEND failures "${lib}: ${where} includes <${h}>, of the later ${public_${h}}/")
      endif()
    endif()
  endmacro()
  # Sub-folders of one library: an include may only reach the folder
  # itself or one before it in the order.
  foreach(line IN LISTS folder_lines)
    string(REPLACE "|" ";" parts "${line}")
    list(GET parts 1 root)
    list(GET parts 2 order_text)
    list(LENGTH parts nparts)
    set(public_dir "")
    if(nparts GREATER 3)
      list(GET parts 3 public_dir)
    endif()
    get_filename_component(lib "${root}" NAME)
    string(REPLACE "," ";" forder "${order_text}")
    file(GLOB subs LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
    foreach(d IN LISTS subs)
      if(IS_DIRECTORY "${root}/${d}" AND NOT d MATCHES "^(include|testdata|testsupport)$"
         AND NOT d IN_LIST forder)
        list(APPEND failures "${lib}: ${d}/ has no place in the folders' order")
      endif()
    endforeach()
    # Which folder holds a header of that name (none when two do).
    foreach(d IN LISTS forder)
      file(GLOB_RECURSE hs RELATIVE "${root}/${d}" "${root}/${d}/*.h")
      foreach(h IN LISTS hs)
        get_filename_component(base "${h}" NAME)
        if(DEFINED owner_${base} AND NOT owner_${base} STREQUAL d)
          set(owner_${base} "")
        else()
          set(owner_${base} "${d}")
        endif()
      endforeach()
    endforeach()
    # The library's public headers named by layer (the line's third field,
    # a folder of include/): one named after a folder declares that
    # folder's procedures and is its own; any other is the library's top,
    # which no folder may include.
    set(phs "")
    if(NOT public_dir STREQUAL "")
      file(GLOB phs RELATIVE "${root}/include" "${root}/${public_dir}/*.h")
    endif()
    foreach(h IN LISTS phs)
      get_filename_component(stem "${h}" NAME_WE)
      if(stem IN_LIST forder)
        set(public_${h} "${stem}")
      else()
        set(public_${h} "")
      endif()
    endforeach()
    set(incs "")
    if(phs)
      production_includes("${root}/include" incs)
    endif()
    foreach(e IN LISTS incs)
      if(NOT e MATCHES "^([^|]*)\\|<(.*)>$")
        continue()
      endif()
      set(rel "${CMAKE_MATCH_1}")
      set(h "${CMAKE_MATCH_2}")
      # The top header may include any.
      if(DEFINED public_${rel} AND DEFINED public_${h} AND NOT public_${rel} STREQUAL "")
        list(FIND forder "${public_${rel}}" at)
        check_public_include("include/${rel}" ${at} "${h}")
      endif()
    endforeach()
    foreach(d IN LISTS forder)
      list(FIND forder "${d}" at)
      production_includes("${root}/${d}" incs)
      foreach(e IN LISTS incs)
        if(e MATCHES "^([^|]*)\\|<(.*)>$")
          set(rel "${CMAKE_MATCH_1}")
          set(h "${CMAKE_MATCH_2}")
          if(DEFINED public_${h})
            check_public_include("${d}/${rel}" ${at} "${h}")
          endif()
          continue()
        endif()
        if(NOT e MATCHES "^([^|]*)\\|\"(.*)\"$")
          continue()
        endif()
        set(rel "${CMAKE_MATCH_1}")
        set(h "${CMAKE_MATCH_2}")
        get_filename_component(here "${root}/${d}/${rel}" DIRECTORY)
        set(target "")
        if(h MATCHES "^\\.\\./([^/]+)/")
          set(target "${CMAKE_MATCH_1}")
        elseif(NOT EXISTS "${here}/${h}")
          get_filename_component(base "${h}" NAME)
          if(DEFINED owner_${base})
            set(target "${owner_${base}}")
          endif()
        endif()
        if(NOT target STREQUAL "")
          list(FIND forder "${target}" to)
          if(to GREATER at)
            list(APPEND failures "${lib}: ${d}/${rel} includes ${h}, of the later ${target}/")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()

  # Symbols: what a layer's archive leaves undefined that a later library
  # defines and neither it nor a layer below does (an inline function or a
  # template instance defined on both sides is no arrow).
  set(tmp "${CMAKE_CURRENT_BINARY_DIR}/layercheck_syms")
  file(MAKE_DIRECTORY "${tmp}")
  set(above "")
  foreach(name IN LISTS names)
    if(kind_${name} STREQUAL "upper" AND EXISTS "${archive_${name}}")
      list(APPEND above "${archive_${name}}")
    endif()
  endforeach()
  foreach(name IN LISTS order)
    set(below "")
    set(past FALSE)
    foreach(b IN LISTS order)
      if(past AND EXISTS "${archive_${b}}")
        list(APPEND below "${archive_${b}}")
      endif()
      if(b STREQUAL name)
        set(past TRUE)
        if(EXISTS "${archive_${b}}")
          list(APPEND below "${archive_${b}}")
        endif()
      endif()
    endforeach()
    if(EXISTS "${archive_${name}}" AND above)
      string(REPLACE ";" " " a "${above}")
      string(REPLACE ";" " " b "${below}")
      execute_process(COMMAND sh -c "
        nm -u '${archive_${name}}' | awk 'NF == 2 {print $2}' | sort -u > '${tmp}/u'
        for f in ${a}; do nm -g --defined-only \"$f\" 2>/dev/null; done |
          awk 'NF == 3 && $2 ~ /[TDBRVW]/ {print $3}' | sort -u > '${tmp}/above'
        for f in ${b}; do nm -g --defined-only \"$f\" 2>/dev/null; done |
          awk 'NF == 3 && $2 ~ /[TDBRVWw]/ {print $3}' | sort -u > '${tmp}/below'
        comm -12 '${tmp}/u' '${tmp}/above' | comm -23 - '${tmp}/below' | c++filt"
        OUTPUT_VARIABLE needs)
      string(REGEX MATCHALL "[^\n]+" needs "${needs}")
      foreach(n IN LISTS needs)
        list(APPEND failures "${name}: needs ${n}, which only a later library defines")
      endforeach()
    endif()
    list(APPEND above "${archive_${name}}")
  endforeach()

  if(failures)
    string(REPLACE ";" "\n" text "${failures}")
    message(FATAL_ERROR "${text}")
  endif()
  return()
endif()

# ---- configure mode -------------------------------------------------------
if(NOT ULX_SANITIZE STREQUAL "")
  return()
endif()
get_property(_ulx_layers GLOBAL PROPERTY ULX_RULE_LAYERS)
if(NOT _ulx_layers)
  return()
endif()
set(_ulx_layer_lines "")
foreach(lib IN LISTS _ulx_layers)
  get_target_property(src ${lib} SOURCE_DIR)
  get_target_property(bin ${lib} BINARY_DIR)
  get_target_property(links ${lib} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  string(REPLACE ";" "," links "${links}")
  string(APPEND _ulx_layer_lines "layer|${lib}|${src}|${bin}|$<TARGET_FILE:${lib}>|${links}\n")
endforeach()
foreach(lib rules_chinese rules_english mandarin_rules)
  if(TARGET ${lib})
    get_target_property(src ${lib} SOURCE_DIR)
    get_target_property(bin ${lib} BINARY_DIR)
    string(APPEND _ulx_layer_lines "upper|${lib}|${src}|${bin}|$<TARGET_FILE:${lib}>\n")
  endif()
endforeach()
get_property(_ulx_folders GLOBAL PROPERTY ULX_RULE_FOLDERS)
foreach(f IN LISTS _ulx_folders)
  string(APPEND _ulx_layer_lines "folders|${f}\n")
endforeach()
file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/layercheck/layers.list" CONTENT "${_ulx_layer_lines}")
add_test(NAME rules.layers
         COMMAND "${CMAKE_COMMAND}" -DLIST=${PROJECT_BINARY_DIR}/layercheck/layers.list
                 -P "${CMAKE_CURRENT_LIST_FILE}")
set_tests_properties(rules.layers PROPERTIES LABELS "unit;headers")

# The fixture: a layer that links a language and includes its header, and
# a library's folders where the lower one reaches up (by path and by name)
# and one folder has no place.
set(_ulx_fixture "${PROJECT_SOURCE_DIR}/cmake/testdata/layers")
file(WRITE "${PROJECT_BINARY_DIR}/layercheck/planted.list"
     "layer|rules_low|${_ulx_fixture}/low|${_ulx_fixture}/none|none.a|\n"
     "layer|rules_high|${_ulx_fixture}/high|${_ulx_fixture}/none|none.a|rules_low,rules_lang\n"
     "upper|rules_lang|${_ulx_fixture}/lang|${_ulx_fixture}/none|none.a\n"
     "folders|${_ulx_fixture}/folders|low,high|include/fixture\n")
add_test(NAME rules.layers.catches_a_planted_violation
         COMMAND "${CMAKE_COMMAND}" -DLIST=${PROJECT_BINARY_DIR}/layercheck/planted.list
                 -P "${CMAKE_CURRENT_LIST_FILE}")
set_tests_properties(rules.layers.catches_a_planted_violation PROPERTIES LABELS "unit;headers"
  PASS_REGULAR_EXPRESSION "rules_high: links rules_lang.*rules_high: high.cpp includes rules_lang/lang_procs.h of rules_lang.*rules_low: low.cpp includes high_procs.h of rules_high.*folders: stray/ has no place.*folders: include/fixture/low.h includes <fixture/high.h>, of the[ \n]+later[ \n]+high/.*folders: low/by_name.cpp includes high_rules.h, of the later high/.*folders: low/by_path.h includes ../high/high_rules.h, of the later high/.*folders: low/by_public.cpp includes <fixture/high.h>, of the later high/.*folders: low/by_top.cpp includes <fixture/top.h>, the library's top")
