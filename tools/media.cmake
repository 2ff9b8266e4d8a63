# The heat meters' media: the glycol tables of model/media/, completed from
# their reference readings, become the tables of the heat capacity.
tavex_generate(SCRIPT media_gen.py FLOOR application
  OUTPUTS Wmz_Medien.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/model/media/frostschutz.json
  COMMENT "Generating the heat meters' media tables")

# The generator's own tests: given rows kept, completed rows near the reference.
if(TAVEX_BUILD_TESTS)
  add_test(NAME MediaGenerator
    COMMAND ${Python3_EXECUTABLE} -B -m unittest discover -s ${CMAKE_SOURCE_DIR}/tests/wmz -p "*_test.py" -v)
endif()
