# Run by ctest before the tests (see vyk_add_suite_tests in tests/CMakeLists.txt):
# lists the GoogleTest program's tests and adds one ctest test per test suite, or per
# part of a large suite, that runs those tests one after another in one process. A
# window test spends most of its processor time starting the toolkit and the
# software GL driver (which compiles its shaders), not testing: a group pays that
# once. The tests of a suite share a fixture that builds the state each test needs,
# so they do not depend on their order. Parts keep a long suite from becoming the
# one test the whole run waits for.
#
# Each group runs under `bound`, which ends it by its processor time or by the clock
# and says why (cmake/bounded_test.cmake); a group's work is 120 s and seconds_per_test
# a test.
#
# Variables: program, folder (working folder), gui (1 for window tests: each takes a
# display slot), group (most tests in one process; 1 runs each test alone, named as
# gtest_discover_tests names it), seconds_per_test (the bounds grow with the group),
# bound (the program that bounds a group), output (the file ctest includes).
include("${CMAKE_CURRENT_LIST_DIR}/bounded_test.cmake")
execute_process(COMMAND "${program}" --gtest_list_tests
                WORKING_DIRECTORY "${folder}"
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                TIMEOUT 120)
get_filename_component(name "${program}" NAME)
if(NOT status EQUAL 0)
  # A program that cannot list its tests still shows up as a failing test.
  file(WRITE "${output}" "add_test([==[${name}_NOT_LISTED]==] [==[${program}]==] --gtest_list_tests)\n")
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends its name with a dot (a typed or
  # parameterised suite adds "  # TypeParam = ..."); test lines are indented and a
  # parameterised test adds "  # GetParam() = ...".
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite})
  elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
    list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()
set(properties "")
if(gui)
  set(properties "LABELS gui RESOURCE_GROUPS displays:1")
endif()
set(text "${vyk_bounded_listing_head}")
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR parts "(${count} + ${group} - 1) / ${group}")
  # Equal parts: 9 tests in groups of 8 are two parts of 5 and 4, not 8 and 1.
  math(EXPR size "(${count} + ${parts} - 1) / ${parts}")
  set(part 0)
  set(first 0)
  while(first LESS count)
    math(EXPR part "${part} + 1")
    math(EXPR last "${first} + ${size} - 1")
    if(last GREATER_EQUAL count)
      math(EXPR last "${count} - 1")
    endif()
    if(group EQUAL 1)
      list(GET tests_${suite} ${first} test)
      set(test_name "${suite}.${test}")
      set(filter "${suite}.${test}")
    elseif(parts EQUAL 1)
      set(test_name "${suite}.*")
      set(filter "${suite}.*")
    else()
      set(test_name "${suite}.*/${part}")
      set(filter "")
      foreach(i RANGE ${first} ${last})
        list(GET tests_${suite} ${i} test)
        string(APPEND filter "${suite}.${test}:")
      endforeach()
    endif()
    math(EXPR work "120 + ${seconds_per_test} * (${last} - ${first} + 1)")
    vyk_bounded_test_lines(text "${test_name}" "${bound}" ${work} "${folder}" "${gui}" "${properties}"
                           "${program}" "--gtest_filter=${filter}")
    math(EXPR first "${last} + 1")
  endwhile()
endforeach()
file(WRITE "${output}" "${text}")
