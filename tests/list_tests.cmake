# Turns a test program's list of cases into CTest tests: one per suite, or one per case for the
# suites named ALONE. Included by CTest (see tarvo_test_area) whenever the program is newer than the
# list it wrote last.
#
# tarvo_write_test_list(AREA <area> PROGRAM <file> DIR <working folder> OUTPUT <file>
#                       [ALONE <suite>...])
function(tarvo_write_test_list)
  cmake_parse_arguments(L "" "AREA;PROGRAM;DIR;OUTPUT" "ALONE" ${ARGN})
  execute_process(COMMAND ${L_PROGRAM} --gtest_list_tests
                  WORKING_DIRECTORY ${L_DIR}
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 60)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${L_PROGRAM} --gtest_list_tests failed (${_rc}):\n${_out}${_err}")
  endif()
  # Only the first word of each line counts; brackets and ";" would break CMake lists.
  string(REGEX REPLACE "[][;]" " " _out "${_out}")
  string(REGEX MATCHALL "[^\n]+" _lines "${_out}")

  set(_suite "")
  set(_text "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #]+)\\.")
      _tarvo_flush_suite()
      set(_suite ${CMAKE_MATCH_1})
      set(_cases "")
    elseif(_line MATCHES "^  ([^ #]+)")
      list(APPEND _cases ${CMAKE_MATCH_1})
    endif()
  endforeach()
  _tarvo_flush_suite()
  file(WRITE ${L_OUTPUT} "${_text}")
endfunction()

# Adds the tests of the suite gathered so far to _text (a macro: it works in the caller's scope).
macro(_tarvo_flush_suite)
  if(NOT _suite STREQUAL "")
    set(_run "add_test([==[${L_AREA}:${_suite}")
    set(_props "WORKING_DIRECTORY [==[${L_DIR}]==]")
    list(FIND L_ALONE "${_suite}" _alone)  # (CTest reads this under old policies: no IN_LIST)
    if(_alone GREATER -1)
      foreach(_case IN LISTS _cases)
        string(APPEND _text "${_run}.${_case}]==] [==[${L_PROGRAM}]==] "
               "[==[--gtest_filter=${_suite}.${_case}]==])\n"
               "set_tests_properties([==[${L_AREA}:${_suite}.${_case}]==] PROPERTIES ${_props} "
               "TIMEOUT 120 SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
      endforeach()
    else()
      # The cases share a process; gtest's summary names each failing one.
      list(LENGTH _cases _count)
      math(EXPR _timeout "120 * ${_count}")
      if(_timeout GREATER 600)
        set(_timeout 600)
      endif()
      string(APPEND _text "${_run}]==] [==[${L_PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==])\n"
             "set_tests_properties([==[${L_AREA}:${_suite}]==] PROPERTIES ${_props} "
             "TIMEOUT ${_timeout} ENVIRONMENT TARVO_TEST_SHARED=1)\n")
    endif()
  endif()
endmacro()
