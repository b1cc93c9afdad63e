# Fails when the test binary lists a test outside every file's filter.
execute_process(COMMAND ${TEST_BINARY} --gtest_list_tests "--gtest_filter=${FILTER}"
                OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the tests failed (${status})")
endif()
string(REGEX MATCHALL "\n  [^\n]+" ungrouped "${listed}")
if(ungrouped)
  message(FATAL_ERROR "tests that no CTest entry runs:${listed}")
endif()
