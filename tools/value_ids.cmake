# The names and ids of all values as a text resource of the Java host, so its
# installation and scenario files can name values.
file(GLOB TAVEX_VALUE_ID_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/values/*.json)
tavex_generate(SCRIPT value_ids_gen.py
  OUTPUTS value_ids.txt
  DEPENDS ${TAVEX_VALUE_ID_INPUTS} ${CMAKE_SOURCE_DIR}/model/blocks.json ${CMAKE_SOURCE_DIR}/model/storage_keys.txt
          ${CMAKE_SOURCE_DIR}/tools/valuemodel.py ${CMAKE_SOURCE_DIR}/tools/templaterows.py
  COMMENT "Listing the value names and ids for the host")
# The jar's resource list is checked when the build is configured, so a fresh
# build folder gets the list at once; the rule above keeps it up to date.
if(TAVEX_BUILD_HOST AND NOT EXISTS ${TAVEX_GENERATED_DIR}/value_ids.txt)
  file(MAKE_DIRECTORY ${TAVEX_GENERATED_DIR})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tools/value_ids_gen.py
            --model ${CMAKE_SOURCE_DIR}/model --out ${TAVEX_GENERATED_DIR}
    RESULT_VARIABLE TAVEX_VALUE_IDS_RESULT)
  if(NOT TAVEX_VALUE_IDS_RESULT EQUAL 0)
    message(FATAL_ERROR "Listing the value names and ids failed")
  endif()
endif()
