# The sources of the current folder: every *.cpp except the *_test.cpp files
# (into `sources_var`), and those test files (into `tests_var`). New files are
# picked up without editing a list.
function(qbkit_folder_sources sources_var tests_var)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(tests ${sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  set(${sources_var} ${sources} PARENT_SCOPE)
  set(${tests_var} ${tests} PARENT_SCOPE)
endfunction()

# A static library NAME from `sources` (an interface library when there are
# none yet), seeing the project's root for includes and linking `deps`.
function(qbkit_add_core name sources deps)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# The test program NAME_tests from `tests`, run by CTest.
function(qbkit_add_tests name tests core test_deps)
  if(tests)
    add_executable(${name}_tests ${tests})
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${core} ${test_deps} GTest::gtest_main)
    # NO_PRETTY_VALUES: a parameterised test is named by its own name
    # generator alone, without gtest's print of the parameter after it.
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
                         PROPERTIES LABELS unit ENVIRONMENT "QBKIT_SOURCE_DIR=${PROJECT_SOURCE_DIR};QBKIT_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  endif()
endfunction()

# qbkit_library(NAME [DEPS ...] [TEST_DEPS ...]): the folder as a static
# library, its *_test.cpp files as the test program NAME_tests.
function(qbkit_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  qbkit_folder_sources(sources tests)
  qbkit_add_core(${name} "${sources}" "${ARG_DEPS}")
  qbkit_add_tests(${name} "${tests}" ${name} "${ARG_TEST_DEPS}")
endfunction()

# qbkit_program(NAME [DEPS ...] [TEST_DEPS ...]): build/bin/NAME from the
# folder's main.cpp, the rest of its sources as the library NAME_core that
# the tests link.
function(qbkit_program name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  qbkit_folder_sources(sources tests)
  set(main_source ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  list(REMOVE_ITEM sources ${main_source})
  qbkit_add_core(${name}_core "${sources}" "${ARG_DEPS}")
  if(EXISTS ${main_source})
    add_executable(${name} ${main_source})
    target_link_libraries(${name} PRIVATE ${name}_core)
    # The C++ run time linked in: nothing of it is bound at start-up, which
    # is most of a short run's time in a pipeline. Sanitizer builds keep it
    # shared, as their run times expect.
    if(NOT QBKIT_SANITIZE AND NOT QBKIT_FUZZ)
      target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
  endif()
  qbkit_add_tests(${name} "${tests}" ${name}_core "${ARG_TEST_DEPS}")
endfunction()
