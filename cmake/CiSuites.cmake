# The whole test plan as a tree of its own (cmake --workflow --preset ci). Building it
# configures and builds every other tree, one after the other; its tests are their suites,
# each of which starts what it needs (the test database, a wineserver: CTest fixtures).
enable_testing()

set(BREVARK_CI_FUZZ_SECONDS 10 CACHE STRING "how long the plan runs each fuzz target")

set(previous "")
foreach(preset default asan windows-x64 windows fuzz)
  set(only "")
  if(preset STREQUAL fuzz)
    set(only --target brevark_fuzzers)
  endif()
  add_custom_target(tree.${preset} ALL
    COMMAND "${CMAKE_COMMAND}" --preset ${preset}
    COMMAND "${CMAKE_COMMAND}" --build --preset ${preset} ${only}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" USES_TERMINAL VERBATIM)
  if(previous)
    add_dependencies(tree.${preset} tree.${previous})
  endif()
  set(previous ${preset})
endforeach()

# ci_suite(name command...): one suite, run alone from the source folder, after the one
# before it (the order of scripts/test). Its TIMEOUT is a guard against a hang (the suites'
# own tests have theirs).
set(previous_suite "")
macro(ci_suite name)
  add_test(NAME ${name} COMMAND ${ARGN} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
  set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE TIMEOUT 5400 SKIP_RETURN_CODE 77)
  if(previous_suite)
    set_tests_properties(${name} PROPERTIES DEPENDS ${previous_suite})
  endif()
  set(previous_suite ${name})
endmacro()

set(ctest "${CMAKE_CTEST_COMMAND}")
ci_suite(suite.WindowsZip "${ctest}" --preset windows -L package)
ci_suite(suite.Fuzz "${CMAKE_COMMAND}" -E env BREVARK_FUZZ_SECONDS=${BREVARK_CI_FUZZ_SECONDS} "${ctest}" --preset fuzz)
ci_suite(suite.Asan "${ctest}" --preset asan -j2)
ci_suite(suite.Default "${ctest}" --preset default -j2)
ci_suite(suite.WindowsX64 bash tests/suites/windows_suite.sh x64)
ci_suite(suite.WindowsX86 bash tests/suites/windows_suite.sh x86)
