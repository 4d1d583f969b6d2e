# cmake -DSOURCE=<system ulx.ini> -DLIBRARY=<concatlib.so> -DDIR=<dir> -P concat_ini.cmake
# DIR/ulx.ini: the system ini with a dataset for voice 2 of Chinese at
# 11025 Hz in DIR/voice2.ds, spoken by the concatenative library LIBRARY
# (library version 31). The dataset's voice values are those of the
# engine's own voice 2 (the engine writes durations and pitch with them).
file(READ ${SOURCE} ini)
string(FIND "${ini}" "[6.0]\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE}: no section 6.0")
endif()
string(REPLACE "[6.0]\n"
       "[6.0]\nConcatenative=1\nVoice2Dataset6.0.11025=1 50 81 30 0 50 50 100 31 ${DIR}/voice2.ds\n"
       ini "${ini}")
string(FIND "${ini}" "[LanguageIndependent]\n" at)
if(at EQUAL -1)
  string(APPEND ini "\n[LanguageIndependent]\n")
endif()
string(REPLACE "[LanguageIndependent]\n" "[LanguageIndependent]\nPath_Cat31=${LIBRARY}\n"
       ini "${ini}")
file(WRITE ${DIR}/voice2.ds "rate 11025\n")
file(WRITE ${DIR}/ulx.ini "${ini}")
