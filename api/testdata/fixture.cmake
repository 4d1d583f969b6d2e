# Writes the fixture ulx.ini of the api tests into the build folder: the
# fake engine and the fake romanizer in language 6.0 with eight standard
# voices and a phoneme for "a", the fake filter (the SSML filter by its description) as
# language-independent filter 1; filters 0, 3 and 7 of 6.0 (the fake
# filter again, 0 and 3 without a description); the stand-in
# concatenative library.
set(ULX_API_INI ${CMAKE_CURRENT_BINARY_DIR}/testdata/ulx.ini)
set(ULX_FAKE_ENGINE ${PROJECT_BINARY_DIR}/synth/testdata/fakeengine/fakeengine.so)
set(ULX_FAKE_ROMANIZER ${PROJECT_BINARY_DIR}/synth/testdata/fakeromanizer/fake_romanizer.so)
set(ULX_FAKE_FILTER ${PROJECT_BINARY_DIR}/synth/testdata/fakefilter/fake_filter.so)
set(ULX_CONCAT_LIB ${PROJECT_BINARY_DIR}/synth/concatlib/concatlib.so)
set(api_voices
  "Voice1=0 50 40 50 0 0 50 80\n"
  "Voice2=1 40 70 60 0 10 50 80\n"
  "Voice3=1 20 90 70 0 0 60 80\n"
  "Voice4=0 60 30 40 10 0 45 80\n"
  "Voice5=0 55 45 55 0 20 55 80\n"
  "Voice6=1 45 65 50 0 0 48 80\n"
  "Voice7=1 50 60 30 20 30 40 75\n"
  "Voice8=0 65 25 30 30 20 40 75\n"
  "Phoneme0=97 0 0 0 0 0 0 1 2 3 4 5 6 7 200\n")
string(JOIN "" api_voice_lines ${api_voices})
file(WRITE ${ULX_API_INI}
  "[6.0]\nPath=${ULX_FAKE_ENGINE}\nPath_Rom=${ULX_FAKE_ROMANIZER}\n${api_voice_lines}"
  "Path_Filter0=${ULX_FAKE_FILTER}\nPath_Filter3=${ULX_FAKE_FILTER}\n"
  "Path_Filter7=${ULX_FAKE_FILTER}\nDesc_Filter7=Seven\n\n"
  "[LanguageIndependent]\nPath_Filter1=${ULX_FAKE_FILTER}\nDesc_Filter1=NUV SSML Filter\n"
  "Path_Cat31=${ULX_CONCAT_LIB}\n\n")
