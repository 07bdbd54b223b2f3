# ctb_add_test(<name> SOURCES ... LIBS ... [ENGINES] [QT])
# Registers a GoogleTest executable with CTest. Tests run offscreen so that a local run matches CI.
# With ENGINES the test is registered once per database engine: CTB_TEST_ENGINE tells the executable
# which one to use (the PostgreSQL connection comes from CTB_TEST_PG, set by scripts/test).
# With QT the executable's main creates a QApplication first.
function(ctb_add_test name)
  cmake_parse_arguments(T "ENGINES;QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} ctbqttestmain GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} ctblocaletestmain GTest::gtest)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen")
  # A test stuck in a modal loop fails after this long instead of holding the run.
  set(timeout 300)
  if(T_ENGINES)
    foreach(engine sqlite postgresql)
      add_test(NAME ${name}.${engine} COMMAND ${name})
      set_tests_properties(${name}.${engine} PROPERTIES
        ENVIRONMENT "${env};CTB_TEST_ENGINE=${engine}"
        LABELS "${engine}"
        TIMEOUT ${timeout})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
  endif()
endfunction()
