# What a suite's tests need running beside them, as CTest fixtures (tests/services): the test
# database, started before the first test that requires the fixture "postgres" and stopped
# after the last. A test that requires it runs its command through BREVARK_WITH_SERVICES,
# which hands it the server's environment.
set(BREVARK_TEST_SERVICES "${PROJECT_BINARY_DIR}/test-services")
set(BREVARK_WITH_SERVICES "${PROJECT_SOURCE_DIR}/tests/services/with_services.sh" "${BREVARK_TEST_SERVICES}")

# brevark_fixture(name fixture script arguments...): the tests services.Start<name> and
# services.Stop<name> that set the fixture up and clean it up with "script start|stop".
function(brevark_fixture name fixture script)
  foreach(step Start Stop)
    string(TOLOWER ${step} action)
    add_test(NAME services.${step}${name}
      COMMAND bash "${PROJECT_SOURCE_DIR}/tests/services/${script}" ${action} ${ARGN})
  endforeach()
  # The first start of a Wine prefix under emulation takes minutes.
  set_tests_properties(services.Start${name} PROPERTIES FIXTURES_SETUP ${fixture} LABELS services TIMEOUT 1800)
  set_tests_properties(services.Stop${name} PROPERTIES FIXTURES_CLEANUP ${fixture} LABELS services TIMEOUT 300)
endfunction()

brevark_fixture(Postgres postgres postgres_fixture.sh "${BREVARK_TEST_SERVICES}")
