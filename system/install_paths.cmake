# ulx_update_module_paths(<ini-var> LIB <folder> MODULES <file>... OLD <var>)
#
# An installed ulx.ini kept across installs: its module keys (Path,
# Path_Rom, Path_FilterN) that name one of MODULES (by file name) in
# another folder than LIB name a module of an earlier install, which this
# install replaces: they are set to LIB. A key naming any other file is
# left as it is. OLD gets the folders replaced (empty: nothing changed).
function(ulx_update_module_paths ini_var)
  cmake_parse_arguments(U "" "LIB;OLD" "MODULES" ${ARGN})
  # Line by line through string positions: a CMake list would split at a
  # ";" (ini comments) and join at a "[".
  set(rest "${${ini_var}}")
  set(out "")
  set(old "")
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n" end)
    if(end EQUAL -1)
      set(line "${rest}")
      set(rest "")
      set(nl "")
    else()
      string(SUBSTRING "${rest}" 0 ${end} line)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${rest}" ${next} -1 rest)
      set(nl "\n")
    endif()
    if(line MATCHES "^([ \t]*Path(_Rom|_Filter[0-9]+)?[ \t]*=[ \t]*)(.*)/([^/\r]+)(\r?)$")
      set(key "${CMAKE_MATCH_1}")
      set(dir "${CMAKE_MATCH_3}")
      set(file "${CMAKE_MATCH_4}")
      set(cr "${CMAKE_MATCH_5}")
      # list(FIND), not IN_LIST: install scripts run without the policy.
      list(FIND U_MODULES "${file}" known)
      if(known GREATER -1 AND NOT dir STREQUAL U_LIB)
        set(line "${key}${U_LIB}/${file}${cr}")
        list(APPEND old "${dir}")
      endif()
    endif()
    string(APPEND out "${line}${nl}")
  endwhile()
  if(old)
    list(REMOVE_DUPLICATES old)
  endif()
  set(${ini_var} "${out}" PARENT_SCOPE)
  set(${U_OLD} "${old}" PARENT_SCOPE)
endfunction()
