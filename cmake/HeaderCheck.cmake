# Checks of the library boundaries, run by CTest in the plain build:
#
#   headers.selfcontained.<library>  every public header compiles on its own
#                                    (and twice in a row, so its guard works)
#                                    with only what the library exports
#   headers.private                  no library reaches another library's
#                                    private headers: public include folders
#                                    hold no sources, every include folder a
#                                    library declares lies in its own folder
#                                    (or is the top-level include/), no source
#                                    includes a path that climbs out with
#                                    "../", and a private header of each
#                                    library is not found by its users
#   headers.names                    no two headers on one library's include
#                                    path share a name
#
# Included at the end of the top-level CMakeLists.txt, after every library
# is defined.  The same file is the script the tests run (cmake -P).

if(CMAKE_SCRIPT_MODE_FILE)
  # ---- script mode ------------------------------------------------------
  # MODE=names|private, LIST=file written at configure time.
  file(STRINGS "${LIST}" lines)
  set(failures "")
  if(MODE STREQUAL "names")
    # Lines: "<library>|<dir>;<dir>..." (the evaluated include path).
    foreach(line IN LISTS lines)
      string(REPLACE "|" ";" parts "${line}")
      list(GET parts 0 lib)
      set(dirs "")
      list(LENGTH parts n)
      if(n GREATER 1)
        list(SUBLIST parts 1 -1 dirs)
      endif()
      set(seen "")
      foreach(dir IN LISTS dirs)
        if(NOT IS_DIRECTORY "${dir}")
          continue()
        endif()
        file(GLOB_RECURSE headers RELATIVE "${dir}" "${dir}/*.h" "${dir}/*.hpp")
        foreach(h IN LISTS headers)
          string(MAKE_C_IDENTIFIER "${h}" key)
          if(DEFINED where_${key})
            if(NOT where_${key} STREQUAL dir)
              list(APPEND failures "${lib}: ${h} in ${where_${key}} and in ${dir}")
            endif()
          else()
            set(where_${key} "${dir}")
            list(APPEND seen ${key})
          endif()
        endforeach()
      endforeach()
      foreach(key IN LISTS seen)
        unset(where_${key})
      endforeach()
    endforeach()
  elseif(MODE STREQUAL "private")
    # Lines: "public|<library>|<dir>", "declared|<library>|<own folder>|<dir>",
    # "source|<library>|<file>", "probe|<library>|<target>|<header>".
    foreach(line IN LISTS lines)
      string(REPLACE "|" ";" parts "${line}")
      list(GET parts 0 kind)
      list(GET parts 1 lib)
      if(kind STREQUAL "public")
        list(GET parts 2 dir)
        file(GLOB sources "${dir}/*.cpp" "${dir}/*.c")
        if(sources)
          list(APPEND failures "${lib}: the public include folder ${dir} holds sources")
        endif()
      elseif(kind STREQUAL "declared")
        list(GET parts 2 own)
        list(GET parts 3 dir)
        string(FIND "${dir}/" "${own}/" at)
        if(NOT at EQUAL 0 AND NOT dir STREQUAL "${SOURCE}/include"
           AND NOT dir MATCHES "^${BINARY}/")
          list(APPEND failures "${lib}: declares the include folder ${dir} outside ${own}")
        endif()
      elseif(kind STREQUAL "source")
        list(GET parts 2 src)
        if(EXISTS "${src}")
          file(STRINGS "${src}" climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
          if(climbing)
            list(APPEND failures "${lib}: ${src} includes through ../: ${climbing}")
          endif()
        endif()
      elseif(kind STREQUAL "probe")
        list(GET parts 2 target)
        list(GET parts 3 header)
        execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY}" --target "${target}"
                        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(rc EQUAL 0)
          list(APPEND failures "${lib}: its private header ${header} is visible to its users")
        elseif(NOT out MATCHES "${header}: No such file")
          list(APPEND failures "${lib}: the probe for ${header} failed otherwise:\n${out}")
        endif()
      endif()
    endforeach()
  endif()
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

# _ulx_targets_below: cmake/Ulx.cmake.
_ulx_targets_below("${PROJECT_SOURCE_DIR}" _ulx_all_targets)
set(_ulx_check_dir "${PROJECT_BINARY_DIR}/headercheck")
set(_ulx_names_lines "")
set(_ulx_private_lines "")

foreach(lib IN LISTS _ulx_all_targets)
  get_target_property(type ${lib} TYPE)
  # Modules are loaded, never linked or included: nothing to check.
  if(NOT type MATCHES "^(STATIC|SHARED|INTERFACE|OBJECT)_LIBRARY$")
    continue()
  endif()
  if(lib MATCHES "^ulx_hdr")
    continue()
  endif()
  get_target_property(own ${lib} SOURCE_DIR)

  # Public include folders in the source tree, and their headers.
  get_target_property(public ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT public)
    set(public "")
  endif()
  set(checks "")
  foreach(dir IN LISTS public)
    if(NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/")
      continue()
    endif()
    list(APPEND _ulx_private_lines "public|${lib}|${dir}")
    file(GLOB_RECURSE headers RELATIVE "${dir}" CONFIGURE_DEPENDS "${dir}/*.h")
    foreach(h IN LISTS headers)
      string(MAKE_C_IDENTIFIER "${h}" stem)
      set(tu "${_ulx_check_dir}/${lib}/${stem}.cpp")
      file(CONFIGURE OUTPUT "${tu}" CONTENT "#include <${h}>\n#include <${h}>\n" @ONLY)
      list(APPEND checks "${tu}")
    endforeach()
  endforeach()
  if(checks)
    add_library(ulx_hdrcheck_${lib} OBJECT EXCLUDE_FROM_ALL ${checks})
    target_link_libraries(ulx_hdrcheck_${lib} PRIVATE ${lib})
    # Whether a header compiles alone is settled by the front end: its
    # units emit next to no code (an inline function nobody calls is never
    # generated), so no optimiser and no debug information, a third less
    # time. Warnings stay errors.
    target_compile_options(ulx_hdrcheck_${lib} PRIVATE -O0 -g0)
    add_dependencies(ulx_hdrcheck_${lib} ${lib})
    add_test(NAME headers.selfcontained.${lib}
             COMMAND "${CMAKE_COMMAND}" --build "${PROJECT_BINARY_DIR}" --target ulx_hdrcheck_${lib})
    set_tests_properties(headers.selfcontained.${lib} PROPERTIES
      LABELS "unit;headers" RESOURCE_LOCK ulx_build_tree)
  endif()

  if(type STREQUAL "INTERFACE_LIBRARY")
    set(declared ${public})
  else()
    get_target_property(declared ${lib} INCLUDE_DIRECTORIES)
    if(NOT declared)
      set(declared "")
    endif()
    # The evaluated include path, with what linked libraries export.
    string(APPEND _ulx_names_lines
           "${lib}|$<JOIN:$<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>,|>\n")
    get_target_property(sources ${lib} SOURCES)
    foreach(src IN LISTS sources)
      if(src MATCHES "\\.(cpp|c|h)$" AND NOT src MATCHES "^\\$<")
        if(NOT IS_ABSOLUTE "${src}")
          set(src "${own}/${src}")
        endif()
        list(APPEND _ulx_private_lines "source|${lib}|${src}")
      endif()
    endforeach()
  endif()
  foreach(dir IN LISTS declared)
    if(NOT dir MATCHES "^\\$<")
      list(APPEND _ulx_private_lines "declared|${lib}|${own}|${dir}")
    endif()
  endforeach()

  # A private header (beside the sources, outside every public folder) must
  # not be found by a user of the library.
  file(GLOB private RELATIVE "${own}" "${own}/*.h")
  if(private AND NOT type STREQUAL "INTERFACE_LIBRARY")
    list(GET private 0 header)
    set(tu "${_ulx_check_dir}/probe_${lib}.cpp")
    file(CONFIGURE OUTPUT "${tu}" CONTENT "#include \"@header@\"\n" @ONLY)
    add_library(ulx_hdrprobe_${lib} OBJECT EXCLUDE_FROM_ALL "${tu}")
    target_compile_options(ulx_hdrprobe_${lib} PRIVATE -O0 -g0)
    target_link_libraries(ulx_hdrprobe_${lib} PRIVATE ${lib})
    list(APPEND _ulx_private_lines "probe|${lib}|ulx_hdrprobe_${lib}|${header}")
  endif()
endforeach()

string(REPLACE ";" "\n" _ulx_text "${_ulx_private_lines}")
file(WRITE "${_ulx_check_dir}/private.list" "${_ulx_text}\n")
add_test(NAME headers.private
         COMMAND "${CMAKE_COMMAND}" -DMODE=private -DLIST=${_ulx_check_dir}/private.list
                 -DSOURCE=${PROJECT_SOURCE_DIR} -DBINARY=${PROJECT_BINARY_DIR}
                 -P "${CMAKE_CURRENT_LIST_FILE}")
set_tests_properties(headers.private PROPERTIES LABELS "unit;headers" RESOURCE_LOCK ulx_build_tree)

# The include paths are evaluated when the build is generated.
file(GENERATE OUTPUT "${_ulx_check_dir}/names.list" CONTENT "${_ulx_names_lines}")
add_test(NAME headers.names
         COMMAND "${CMAKE_COMMAND}" -DMODE=names -DLIST=${_ulx_check_dir}/names.list
                 -P "${CMAKE_CURRENT_LIST_FILE}")
set_tests_properties(headers.names PROPERTIES LABELS "unit;headers")
