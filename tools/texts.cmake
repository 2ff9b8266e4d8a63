# The translated texts: validates model/texts/ (every character one the display
# fonts hold, model/fonts/charset.txt) and generates the enumeration and word
# tables in all seven languages.
file(GLOB TAVEX_TEXT_MODEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/texts/*.json)
tavex_generate(SCRIPT texts_gen.py FLOOR values
  OUTPUTS Values_TextTables.cpp Values_TextTables.h
  DEPENDS ${TAVEX_TEXT_MODEL_FILES} ${CMAKE_SOURCE_DIR}/model/fonts/charset.txt
  COMMENT "Generating the text tables")
