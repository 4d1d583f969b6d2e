# ulx_speechd_server_dirs(<modules-var> <conf-var> SERVER <program>
#     PC_MODULES <dir> PC_CONF <dir> PC_PREFIX <dir>)
#
# The folders where the installed speech server looks for its output
# modules and for their configuration files: pkg-config's modulebindir
# (and moduleconfdir) where libspeechd-dev is installed; else the folders
# the server program was built with, which it holds as strings (an
# existing ".../speech-dispatcher-modules" and ".../speech-dispatcher"
# whose modules/ holds its module configurations); the configuration
# folder beside pkg-config's prefix when only that is known (/etc for the
# prefix /usr). Empty where nothing says.
function(ulx_speechd_server_dirs modules_var conf_var)
  cmake_parse_arguments(S "" "SERVER;PC_MODULES;PC_CONF;PC_PREFIX" "" ${ARGN})
  set(server_modules "")
  set(server_conf "")
  if(S_SERVER AND EXISTS "${S_SERVER}")
    file(STRINGS "${S_SERVER}" paths REGEX "^/[^%: ]*/speech-dispatcher(-modules)?/?$")
    foreach(p IN LISTS paths)
      string(REGEX REPLACE "/+$" "" p "${p}")
      if(NOT server_modules AND p MATCHES "-modules$" AND IS_DIRECTORY "${p}")
        set(server_modules "${p}")
      elseif(NOT server_conf AND NOT p MATCHES "-modules$" AND IS_DIRECTORY "${p}/modules")
        set(server_conf "${p}/modules")
      endif()
    endforeach()
  endif()
  set(modules "${S_PC_MODULES}")
  if(NOT modules)
    set(modules "${server_modules}")
  endif()
  set(conf "${S_PC_CONF}")
  if(NOT conf)
    set(conf "${server_conf}")
  endif()
  if(NOT conf AND S_PC_PREFIX)
    if(S_PC_PREFIX STREQUAL "/usr")
      set(conf "/etc/speech-dispatcher/modules")
    else()
      set(conf "${S_PC_PREFIX}/etc/speech-dispatcher/modules")
    endif()
  endif()
  set(${modules_var} "${modules}" PARENT_SCOPE)
  set(${conf_var} "${conf}" PARENT_SCOPE)
endfunction()
