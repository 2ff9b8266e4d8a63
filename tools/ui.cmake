# The display's fonts and pictures: validates model/fonts/ and model/pictures/
# (text art) and generates the glyph and picture tables.
file(GLOB TAVEX_UI_MODEL_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/model/fonts/*.txt
  ${CMAKE_SOURCE_DIR}/model/pictures/*.txt)
tavex_generate(SCRIPT ui_gen.py FLOOR ui
  OUTPUTS Ui_Resources.cpp Ui_Resources.h
  DEPENDS ${TAVEX_UI_MODEL_FILES}
  COMMENT "Generating the display fonts and pictures")

# The generator's own tests: broken fonts and pictures must fail with a message naming the entry.
if(TAVEX_BUILD_TESTS)
  add_test(NAME DisplayModelGenerator
    COMMAND ${Python3_EXECUTABLE} -B -m unittest discover -s ${CMAKE_SOURCE_DIR}/tests/ui -p "*_test.py" -v)
endif()
