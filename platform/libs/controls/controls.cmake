# tarvo_control(target FILE name SOURCES ... VERSION a b c d [DIR folder]): a control module of the
# platform with its version record; its platform calls come from the program that loads it.
set(TARVO_CONTROLS_DIR ${CMAKE_CURRENT_LIST_DIR})
function(tarvo_control target)
  cmake_parse_arguments(C "" "FILE;DIR;RC" "SOURCES;VERSION" ${ARGN})
  list(GET C_VERSION 0 _v1)
  list(GET C_VERSION 1 _v2)
  list(GET C_VERSION 2 _v3)
  list(GET C_VERSION 3 _v4)
  set(_dir_arg)
  if(C_DIR)
    set(_dir_arg DIR ${C_DIR})
  endif()
  tarvo_module(${target} FILE ${C_FILE} ${_dir_arg}
               SOURCES ${C_SOURCES} ${TARVO_CONTROLS_DIR}/control_object.cpp
               RC ${C_RC} RC_DEFINES CONTROL_V1=${_v1} CONTROL_V2=${_v2} CONTROL_V3=${_v3} CONTROL_V4=${_v4})
  target_include_directories(${target} PRIVATE ${TARVO_CONTROLS_DIR})
  foreach(_area kernel gdi user ole)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:platform_${_area},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_compile_options(${target} PRIVATE -fvisibility=hidden)
endfunction()
