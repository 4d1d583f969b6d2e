# cmake -P install_paths_test.cmake
# ulx_update_module_paths over a kept ulx.ini: the module keys naming this
# install's modules in another folder follow the new folder, everything
# else of the file stays byte for byte.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../install_paths.cmake)
set(failures 0)
set(mods mandarin.so romanizer.so ssmlfilter.so)
function(expect name in want want_old)
  set(text "${in}")
  ulx_update_module_paths(text LIB /usr/lib MODULES ${mods} OLD old)
  if(NOT text STREQUAL want OR NOT "${old}" STREQUAL want_old)
    message(SEND_ERROR "${name}:\n--- got (old '${old}')\n${text}\n--- want (old '${want_old}')\n${want}")
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  endif()
endfunction()

expect("every module key of an earlier install"
  "[6.0]\nPath=/usr/local/lib/mandarin.so\nPath_Rom=/usr/local/lib/romanizer.so\n[LanguageIndependent]\nPath_Filter1=/usr/local/lib/ssmlfilter.so\n"
  "[6.0]\nPath=/usr/lib/mandarin.so\nPath_Rom=/usr/lib/romanizer.so\n[LanguageIndependent]\nPath_Filter1=/usr/lib/ssmlfilter.so\n"
  "/usr/local/lib")
expect("the same install again: nothing"
  "[6.0]\nPath=/usr/lib/mandarin.so\n" "[6.0]\nPath=/usr/lib/mandarin.so\n" "")
# Comments with ";" and an unbalanced "[" would split or join CMake lists;
# blank lines, a CR line end, blanks around "=" and the last line without
# its line end stay.
expect("the rest of the file as it was"
  "; a comment; with [ in it\n\n[6.0]\r\nPath = /opt/a/mandarin.so\r\nVoice=[x\nPath_Cat=/opt/a/mandarin.so"
  "; a comment; with [ in it\n\n[6.0]\r\nPath = /usr/lib/mandarin.so\r\nVoice=[x\nPath_Cat=/opt/a/mandarin.so"
  "/opt/a")
expect("another file, another key, a commented key: kept"
  "Path=/opt/mine/engine.so\nPath_Filter2=/opt/mine/filter.so\nMyPath=/opt/a/mandarin.so\n;Path=/opt/a/mandarin.so\n"
  "Path=/opt/mine/engine.so\nPath_Filter2=/opt/mine/filter.so\nMyPath=/opt/a/mandarin.so\n;Path=/opt/a/mandarin.so\n"
  "")
expect("two earlier installs, each named once"
  "[6.0]\nPath=/a/mandarin.so\n[6.1]\nPath=/b/mandarin.so\nPath_Rom=/a/romanizer.so\n"
  "[6.0]\nPath=/usr/lib/mandarin.so\n[6.1]\nPath=/usr/lib/mandarin.so\nPath_Rom=/usr/lib/romanizer.so\n"
  "/a;/b")
expect("an empty file" "" "" "")
if(failures)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
