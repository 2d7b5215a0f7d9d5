# rivetfall_add_tests(<target> LABEL <label> SOURCES ... LIBS ... [ENV "NAME=value;..."])
# One test executable per library, each TEST registered with CTest under a label. The test
# program sets its environment itself (tests/support/TestMain.cpp): SDL's dummy drivers and
# the fixture folder by default, or the ENV entries given; ASAN_OPTIONS among them becomes the
# sanitizer's built-in default. A variable already set in the environment wins. The executable
# is also run once as a whole, every test in one process, so that a test which leaves shared
# state (an installed registry, a singleton) changed for the tests after it fails there; it is
# the longest entry, so it is started first.
function(rivetfall_add_tests target)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest)
  set(env "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
  if(ARG_ENV)
    set(env ${ARG_ENV})
  endif()
  list(APPEND env "RIVETFALL_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  set(lines "")
  foreach(entry IN LISTS env)
    if(entry MATCHES "^ASAN_OPTIONS=(.*)$")
      target_compile_definitions(${target} PRIVATE "RIVETFALL_TEST_ASAN_OPTIONS=\"${CMAKE_MATCH_1}\"")
    else()
      string(APPEND lines "${entry}\\n")
    endif()
  endforeach()
  target_compile_definitions(${target} PRIVATE "RIVETFALL_TEST_ENV=\"${lines}\"")
  # NO_PRETTY_VALUES: a value-parameterised case keeps the name its suite's generator gives;
  # CMake would otherwise add the printed parameter, a byte dump for a struct, holding addresses.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${ARG_LABEL})
  add_test(NAME ${target}.AllTestsInOneProcess COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target}.AllTestsInOneProcess PROPERTIES LABELS ${ARG_LABEL} COST 100000)
endfunction()
