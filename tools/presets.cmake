# The factory presets: model/presets/*.json, checked against the value model,
# become the preset tables of the control core.
file(GLOB TAVEX_PRESET_MODEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/presets/*.json)
file(GLOB TAVEX_PRESET_VALUE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/values/*.json)
tavex_generate(SCRIPT presets_gen.py FLOOR application
  OUTPUTS Presets_Tabellen.cpp
  DEPENDS ${TAVEX_PRESET_MODEL_FILES} ${TAVEX_PRESET_VALUE_FILES}
          ${CMAKE_SOURCE_DIR}/model/blocks.json ${CMAKE_SOURCE_DIR}/model/storage_keys.txt
          ${CMAKE_SOURCE_DIR}/tools/valuemodel.py ${CMAKE_SOURCE_DIR}/tools/templaterows.py
  COMMENT "Generating the factory preset tables")
