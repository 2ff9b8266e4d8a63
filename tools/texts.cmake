# The translated texts: validates model/texts/ and generates the enumeration
# and word tables in all seven languages.
file(GLOB TAVEX_TEXT_MODEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/texts/*.json)
set(TAVEX_TEXT_OUTPUTS
  ${TAVEX_GENERATED_DIR}/Values_TextTables.cpp
  ${TAVEX_GENERATED_DIR}/Values_TextTables.h)
add_custom_command(
  OUTPUT ${TAVEX_TEXT_OUTPUTS}
  COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tools/texts_gen.py
          --model ${CMAKE_SOURCE_DIR}/model --out ${TAVEX_GENERATED_DIR}
  DEPENDS ${TAVEX_TEXT_MODEL_FILES} ${CMAKE_SOURCE_DIR}/tools/texts_gen.py
  COMMENT "Generating the text tables"
  VERBATIM)
list(APPEND TAVEX_GENERATED_SOURCES ${TAVEX_TEXT_OUTPUTS})
