# Read by CTest (see tb_add_test_folder): registers one CTest test per GoogleTest suite of a test
# program, "<folder>:<suite>", run as "--gtest_filter=<suite>.*". Starting a test program costs a
# good part of a second under the sanitizers (the codec and window libraries it loads), so one start
# per suite rather than one per test keeps the whole run short; the suite's own output names any
# failing test.
# Inputs: TB_PROGRAM, TB_GROUP (the folder, e.g. Engine/Scene), TB_LABEL, TB_WINDOW_SUITES (suites
# that need a display, labelled "window"), TB_WORKDIR.
if(NOT EXISTS "${TB_PROGRAM}")
  add_test("${TB_GROUP}:NOT_BUILT" "${TB_PROGRAM}")
  return()
endif()
execute_process(COMMAND "${TB_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${TB_WORKDIR}" OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  # A program that cannot even list its tests is registered as one test, so that the run fails on it.
  add_test("${TB_GROUP}:LIST_FAILED" "${TB_PROGRAM}" --gtest_list_tests)
  return()
endif()
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "." (typed suites add "  # TypeParam = ...").
  if(line MATCHES "^([^ ]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${TB_GROUP}:${suite}")
    add_test("${name}" "${TB_PROGRAM}" "--gtest_filter=${suite}.*")
    set(label "${TB_LABEL}")
    list(FIND TB_WINDOW_SUITES "${suite}" window_index)
    if(NOT window_index EQUAL -1)
      set(label window)
    endif()
    set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${TB_WORKDIR}" LABELS "${label}")
  endif()
endforeach()
