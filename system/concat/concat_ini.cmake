# cmake -DSOURCE=<system ulx.ini> -DLIBRARY=<concatlib.so> -DDIR=<dir> -P concat_ini.cmake
# DIR/ulx.ini: the system ini with a dataset for voice 2 of Chinese at
# 11025 Hz in DIR/voice2.ds, spoken by the concatenative library LIBRARY
# (library version 31), and a second dialect, 6.1, a copy of 6.0's section
# whose voices 1 and 2 both have that dataset. The datasets' voice values
# are those of the engine's own voices (the engine writes durations and
# pitch with them).
file(READ ${SOURCE} ini)
string(FIND "${ini}" "[6.0]\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE}: no section 6.0")
endif()
# 6.0's section runs to the empty line after it.
string(SUBSTRING "${ini}" ${at} -1 section)
string(FIND "${section}" "\n\n" end)
if(NOT end EQUAL -1)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${section}" 0 ${end} section)
else()
  string(APPEND section "\n")
endif()
set(voice1 "0 50 69 30 0 0 50 92")
set(voice2 "1 50 81 30 0 50 50 100")
# 6.1's voice 2 at half the volume.
set(quiet2 "1 50 81 30 0 50 50 50")
string(REPLACE "[6.0]\n"
       "[6.1]\nConcatenative=1\nVoice1Dataset6.1.11025=${voice1} 31 ${DIR}/voice2.ds\nVoice2Dataset6.1.11025=${quiet2} 31 ${DIR}/voice2.ds\n"
       dialect "${section}")
string(REPLACE "[6.0]\n"
       "[6.0]\nConcatenative=1\nVoice2Dataset6.0.11025=${voice2} 31 ${DIR}/voice2.ds\n"
       ini "${ini}")
string(FIND "${ini}" "[LanguageIndependent]\n" at)
if(at EQUAL -1)
  string(APPEND ini "\n[LanguageIndependent]\n")
endif()
string(REPLACE "[LanguageIndependent]\n" "${dialect}\n[LanguageIndependent]\nPath_Cat31=${LIBRARY}\n"
       ini "${ini}")
file(WRITE ${DIR}/voice2.ds "rate 11025\n")
file(WRITE ${DIR}/ulx.ini "${ini}")
