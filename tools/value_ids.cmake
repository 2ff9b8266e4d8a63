# The names and ids of all values as a text resource of the Java host, so its
# installation and scenario files can name values.
file(GLOB TAVEX_VALUE_ID_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/values/*.json)
tavex_generate(SCRIPT value_ids_gen.py
  OUTPUTS value_ids.txt
  DEPENDS ${TAVEX_VALUE_ID_INPUTS} ${CMAKE_SOURCE_DIR}/model/blocks.json ${CMAKE_SOURCE_DIR}/model/storage_keys.txt
          ${CMAKE_SOURCE_DIR}/tools/valuemodel.py ${CMAKE_SOURCE_DIR}/tools/templaterows.py
  COMMENT "Listing the value names and ids for the host")
