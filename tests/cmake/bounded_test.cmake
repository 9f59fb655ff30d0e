# The lines of ctest's listing that run one test under its bound
# (tests/support/group_bound.cpp), for the suite groups (suite_tests.cmake) and the
# tests registered one by one (vyk_add_bounded_test in tests/CMakeLists.txt) alike.
#
# `work` is the seconds a quiet machine gives the test. Its processor time (the
# program's and that of every process it starts) is bounded at twice that: the same
# work costs the same processor time on a busy machine, so only a computation that
# does not end reaches that bound, and two threads of a solver or mesher fit in it.
# Its time on the clock is bounded generously, at three times the work stretched by
# the load the run starts with (VYK_LOAD_PERCENT, set by scripts/run-suite.sh, 100
# when unset): a test that waits for what never comes ends there and names what it
# waited for. Both are worked out when ctest reads the listing, so they follow the
# load of each run. ctest's own limit lies a minute above the clock bound, a last
# resort that says nothing. A window test's main ends its group half a minute before
# the clock bound itself and says in which test and wait (VYK_CTEST_TIMEOUT).

# The head of a listing: the load the run starts with, read when ctest reads it.
set(vyk_bounded_listing_head [==[set(vyk_load "$ENV{VYK_LOAD_PERCENT}")
if(NOT vyk_load MATCHES "^[0-9]+$" OR vyk_load LESS 100)
  set(vyk_load 100)
endif()
]==])

# Appends to `out` the listing lines of test `name`: `bound` runs `command` (a list of
# words) in `folder`; `gui` 1 for a window test, `properties` further ctest properties.
function(vyk_bounded_test_lines out name bound work folder gui properties)
  math(EXPR processor "2 * ${work}")
  set(words "")
  foreach(word IN LISTS ARGN)
    string(APPEND words " [==[${word}]==]")
  endforeach()
  set(environment "")
  if(gui)
    set(environment "ENVIRONMENT VYK_CTEST_TIMEOUT=\${clock} ")
  endif()
  set(text "${${out}}")
  string(APPEND text "math(EXPR clock \"3 * ${work} * \${vyk_load} / 100\")\n"
         "math(EXPR limit \"\${clock} + 60\")\n"
         "add_test([==[${name}]==] [==[${bound}]==] --name [==[${name}]==] --processor-seconds ${processor} "
         "--clock-seconds \${clock} --${words})\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${folder}]==] "
         "TIMEOUT \${limit} ${environment}${properties})\n")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
