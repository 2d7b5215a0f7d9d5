# rivetfall_add_tests(<target> LABEL <label> SOURCES ... LIBS ...)
# One test executable per library, each TEST registered with CTest under a label.
function(rivetfall_add_tests target)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  set(env "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;RIVETFALL_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(ARG_ENV)
    set(env ${ARG_ENV})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${env}")
endfunction()
