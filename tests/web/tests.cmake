# The web page's pure parts, built and run natively. The page itself is
# tested in a browser by scripts/web-test.sh (tests/web/web_test.py), and
# its own script against a stand-in for the game by scripts/web-page-test.sh
# (tests/web/page_test.py).
add_executable(test_web ${CMAKE_CURRENT_LIST_DIR}/touch_queue_test.cpp)
target_link_libraries(test_web PRIVATE test_support)
set_target_warnings(test_web)
gtest_discover_tests(test_web WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                     NO_PRETTY_VALUES)
