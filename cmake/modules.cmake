# One static library per module directory (every .cpp under it except *_test.cpp and
# the testing/ folder) and one GoogleTest executable of its *_test.cpp files. Sources
# are found by glob, sub-folders included (net/imap/), so adding a file needs no edit here.
#
# A module's test support (fault injection, scratch folders, sample records) lives in
# <module>/testing/ and becomes qm_<module>_testing, which only tests and benchmarks link.
# TEST_DEPS names further libraries the tests need (another module's testing library).
function(qm_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  file(GLOB_RECURSE testing_sources CONFIGURE_DEPENDS ${dir}/testing/*.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(testing_sources)
    list(REMOVE_ITEM sources ${testing_sources})
    list(REMOVE_ITEM testing_sources ${tests})
  endif()
  if(NOT sources)
    # A module whose headers stand alone so far still gets a library to link.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(qm_${name} STATIC ${sources})
  target_include_directories(qm_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(qm_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY QM_MODULE_TARGETS qm_${name})
  if(NOT QM_TESTS AND NOT QM_BENCH)
    return()
  endif()
  set(test_libs qm_${name})
  if(testing_sources)
    add_library(qm_${name}_testing STATIC ${testing_sources})
    target_link_libraries(qm_${name}_testing PUBLIC qm_${name} GTest::gmock GTest::gtest)
    target_compile_definitions(qm_${name}_testing PUBLIC
        QM_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
        QM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY QM_TESTING_TARGETS qm_${name}_testing)
    list(APPEND test_libs qm_${name}_testing)
  endif()
  if(tests AND QM_TESTS)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${test_libs} ${ARG_TEST_DEPS}
        GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
        QM_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
        QM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES TIMEOUT 600)
  endif()
endfunction()
