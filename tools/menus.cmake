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

if(TAVEX_BUILD_TESTS)
  add_test(NAME MenuModelGenerator
    COMMAND ${Python3_EXECUTABLE} -B -m unittest discover -s ${CMAKE_SOURCE_DIR}/tests/menu -p "*_test.py" -v)
endif()
