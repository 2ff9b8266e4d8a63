# The menu model: validates model/menus/ against the value model and generates
# the menu tables, the action table and the condition catalogue, with the
# report of the values that no menu reaches (Menu_Report.txt).
file(GLOB TAVEX_MENU_MODEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/menus/*.json)
file(GLOB TAVEX_MENU_VALUE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/values/*.json)
tavex_generate(SCRIPT menus_gen.py FLOOR application
  OUTPUTS Menu_Tables.cpp Menu_Tables.h
  DEPENDS ${TAVEX_MENU_MODEL_FILES} ${TAVEX_MENU_VALUE_FILES}
          ${CMAKE_SOURCE_DIR}/tools/menumodel.py ${CMAKE_SOURCE_DIR}/tools/valuemodel.py
  COMMENT "Generating the menu model")

# The generator's own tests, one ctest per test: each builds the whole menu
# model several times (about a minute of CPU), so they run side by side.
if(TAVEX_BUILD_TESTS)
  file(GLOB TAVEX_MENU_MODEL_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/menu/*_test.py)
  foreach(test_file ${TAVEX_MENU_MODEL_TESTS})
    get_filename_component(module ${test_file} NAME_WE)
    file(STRINGS ${test_file} test_lines REGEX "^class [A-Za-z0-9_]+\\(|^    def test_[A-Za-z0-9_]+\\(")
    set(test_class "")
    foreach(line IN LISTS test_lines)
      if(line MATCHES "^class ([A-Za-z0-9_]+)\\(")
        set(test_class ${CMAKE_MATCH_1})
      elseif(line MATCHES "def (test_[A-Za-z0-9_]+)\\(")
        add_test(NAME MenuModelGenerator.${CMAKE_MATCH_1}
          COMMAND ${Python3_EXECUTABLE} -B -m unittest -v ${module}.${test_class}.${CMAKE_MATCH_1}
          WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/menu)
        set_tests_properties(MenuModelGenerator.${CMAKE_MATCH_1} PROPERTIES TIMEOUT 1200 COST 120)
      endif()
    endforeach()
  endforeach()
endif()
