# The fault generator (tools/faults.py) is a developer's tool, not a build
# step; its own tests hold its line filter, its faults and its draw.
if(TAVEX_BUILD_TESTS)
  add_test(NAME FaultGenerator
    COMMAND ${Python3_EXECUTABLE} -B -m unittest discover -s ${CMAKE_SOURCE_DIR}/tests/tools -p "*_test.py" -v)
endif()
