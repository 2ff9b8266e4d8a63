# The menu model: validates model/menus/ against the value model and generates
# the menu tables, the action table and the condition catalogue, with the
# report of the values that no menu reaches (Menu_Report.txt).
file(GLOB TAVEX_MENU_MODEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/menus/*.json)
file(GLOB TAVEX_MENU_VALUE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/values/*.json)
tavex_generate(SCRIPT menus_gen.py FLOOR application
  OUTPUTS Menu_Tables.cpp Menu_Tables.h
  DEPENDS ${TAVEX_MENU_MODEL_FILES} ${TAVEX_MENU_VALUE_FILES}
          ${CMAKE_SOURCE_DIR}/tools/menumodel.py ${CMAKE_SOURCE_DIR}/tools/valuemodel.py
          ${CMAKE_SOURCE_DIR}/model/fonts/charset.txt
  COMMENT "Generating the menu model")

# The generator's own tests in one process, which loads the value model once
# for them all (about a minute and a half of CPU); a generous time-out, as a
# loaded machine runs them several times slower.
if(TAVEX_BUILD_TESTS)
  add_test(NAME MenuModelGenerator
    COMMAND ${Python3_EXECUTABLE} -B -m unittest discover -s ${CMAKE_SOURCE_DIR}/tests/menu -p "*_test.py" -v)
  set_tests_properties(MenuModelGenerator PROPERTIES TIMEOUT 1800 COST 200)
endif()
