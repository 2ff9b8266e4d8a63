# The value model: validates model/ and generates the value directory, the
# settings blocks with their default images and the channel records.
file(GLOB TAVEX_VALUE_MODEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/values/*.json
  ${CMAKE_SOURCE_DIR}/model/rules/*.json)
set(TAVEX_VALUE_MODEL_INPUTS
  ${TAVEX_VALUE_MODEL_FILES}
  ${CMAKE_SOURCE_DIR}/model/blocks.json
  ${CMAKE_SOURCE_DIR}/model/storage_keys.txt
  ${CMAKE_SOURCE_DIR}/tools/values_gen.py
  ${CMAKE_SOURCE_DIR}/tools/templaterows.py
  ${CMAKE_SOURCE_DIR}/tools/valuemodel.py
  ${CMAKE_SOURCE_DIR}/tools/valuerules.py
  ${CMAKE_SOURCE_DIR}/tools/modelcommon.py)
# The records, the value rules and the unit getters name handlers of every
# floor: the application's floor builds them (Values_Records.cpp).
tavex_generate(SCRIPT values_gen.py FLOOR values
  OUTPUTS Values_Model.cpp Values_Model.h
  COMPOSITION Values_Records.cpp
  DEPENDS ${TAVEX_VALUE_MODEL_INPUTS}
  COMMENT "Generating the value model")

# The generator's own tests: broken models must fail with a message naming the entry.
# One test per file, so they run side by side.
if(TAVEX_BUILD_TESTS)
  file(GLOB TAVEX_VALUE_MODEL_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/values/*_test.py)
  foreach(test_file ${TAVEX_VALUE_MODEL_TESTS})
    get_filename_component(test_name ${test_file} NAME_WE)
    add_test(NAME ValueModelGenerator.${test_name}
      COMMAND ${Python3_EXECUTABLE} -B -m unittest discover -s ${CMAKE_SOURCE_DIR}/tests/values -p "${test_name}.py" -v)
    # Started early among the tests: the longest of them takes minutes.
    set_tests_properties(ValueModelGenerator.${test_name} PROPERTIES TIMEOUT 1200 COST 100)
  endforeach()
endif()
