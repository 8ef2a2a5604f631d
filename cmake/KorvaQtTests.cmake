# Test support shared by every Qt room: one main that creates the QApplication, and
# korva_add_qt_tests(<prefix> <dir> <libraries...>), which makes each <dir>/*_test.cpp one test
# program run offscreen, so the tests need no display.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_library(korva_qt_test_main STATIC ${PROJECT_SOURCE_DIR}/platform/testing/qt_gtest_main.cpp)
target_link_libraries(korva_qt_test_main PUBLIC Qt6::Widgets Qt6::Test GTest::gtest)

function(korva_add_qt_tests prefix dir)
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(test_source ${test_sources})
    get_filename_component(test_name ${test_source} NAME_WE)
    add_executable(${prefix}_${test_name} ${test_source})
    set_target_properties(${prefix}_${test_name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${prefix}_${test_name} PRIVATE ${ARGN} korva_qt_test_main)
    target_compile_definitions(${prefix}_${test_name} PRIVATE
      KORVA_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
    add_test(NAME ${prefix}_${test_name} COMMAND ${prefix}_${test_name})
    set_tests_properties(${prefix}_${test_name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
