# Build conventions shared by every folder: compiler flags, the install folder, module and area helpers.

# ccache, keyed on paths relative to the source tree so that a clone in another folder reuses the cache.
# Its cache is the machine's shared one that scripts/install-deps.sh makes (every checkout and CI's
# fresh clones fill and use it), unless CCACHE_DIR names another when the build is configured.
find_program(TARVO_CCACHE ccache)
set(TARVO_CCACHE_SHARED_DIR /var/cache/tarvo-ccache)
if(TARVO_CCACHE)
  set(_ccache_env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=time_macros)
  if(DEFINED ENV{CCACHE_DIR})
    list(APPEND _ccache_env CCACHE_DIR=$ENV{CCACHE_DIR})
  elseif(IS_DIRECTORY ${TARVO_CCACHE_SHARED_DIR})
    list(APPEND _ccache_env CCACHE_DIR=${TARVO_CCACHE_SHARED_DIR})
  endif()
  set(_launcher ${CMAKE_COMMAND} -E env ${_ccache_env} ${TARVO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# Everything the program loads at run time is gathered here; the program runs from this folder.
set(TARVO_INSTALL_DIR ${CMAKE_BINARY_DIR}/Tarvo)
file(MAKE_DIRECTORY ${TARVO_INSTALL_DIR})

add_library(tarvo_flags INTERFACE)
target_compile_options(tarvo_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX,C>:-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers>
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-multichar>)
if(TARVO_WERROR)
  target_compile_options(tarvo_flags INTERFACE $<$<COMPILE_LANGUAGE:CXX,C>:-Werror>)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Narrow literals are the code-page 936 bytes the system means (see docs/decisions.md for clang).
  target_compile_options(tarvo_flags INTERFACE
    $<$<COMPILE_LANGUAGE:CXX,C>:-finput-charset=UTF-8 -fexec-charset=GBK>)
  # A CString passed to a '...' formatter would arrive as a pointer to a copy, not its text;
  # clang refuses it by default, and this makes gcc refuse it too.
  target_compile_options(tarvo_flags INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Werror=conditionally-supported>)
  # At -O3 gcc 12 reports overlapping copies inside std::string's own operator+ and insert (its
  # known false positive); the checked builds keep the warning.
  target_compile_options(tarvo_flags INTERFACE $<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:CXX>>:-Wno-restrict>)
endif()
# The sanitized builds check: asserts stay in (no NDEBUG), product code at -O1 is quick to build and
# still quick to run; tests/ builds its own sources at -O0.
if(TARVO_SANITIZE OR TARVO_FUZZ)
  foreach(_lang C CXX)
    set(CMAKE_${_lang}_FLAGS_RELWITHDEBINFO "-O1 -g1")
  endforeach()
endif()
if(TARVO_SANITIZE)
  target_compile_options(tarvo_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(tarvo_flags INTERFACE -fsanitize=address,undefined)
  # No alignment check anywhere: x86-64 loads and stores any alignment, and the check at every
  # pointer use made 30% of product code's compile time. Test programs (property TARVO_TEST_CODE)
  # leave their own pointer uses unchecked for null too (a null one still faults under ASan); those
  # checks' records made most of each test program's data, which every test process maps and its
  # leak scan reads. It must follow the options above.
  target_compile_options(tarvo_flags INTERFACE -fno-sanitize=alignment
    $<$<BOOL:$<TARGET_PROPERTY:TARVO_TEST_CODE>>:-fno-sanitize=null>)
endif()
if(TARVO_FUZZ)
  # Without the alignment check (as above) nor the dynamic-type check: that one made a third of the
  # fuzz build's compile time, and the parsers under fuzzing downcast nothing that their input
  # decides. The sanitized build keeps it.
  target_compile_options(tarvo_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr,alignment)
  target_link_options(tarvo_flags INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(tarvo_flags INTERFACE _FILE_OFFSET_BITS=64)
# __FILE__ (asserts, gtest) relative to the source tree: a unity file includes its sources by absolute
# path, and a clone elsewhere would otherwise miss the shared cache for every source that expands it.
target_compile_options(tarvo_flags INTERFACE -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
# lld links the large sanitized test programs in under half the processor time GNU ld takes.
find_program(TARVO_LLD ld.lld)
if(TARVO_LLD)
  # Functions marked hot (hot_path.h) go together into a section of their own, as GNU ld places
  # them by default.
  target_link_options(tarvo_flags INTERFACE -fuse-ld=lld -Wl,-z,keep-text-section-prefix)
endif()

# Unity builds: each target's sources are compiled eight to a file, so the headers every file
# includes (the platform's, the test framework's) are parsed once per eight. Files of one target
# therefore share one namespace: file-local names must not clash within a target. A file that
# cannot share (it includes the system's headers where the rest include the platform's) sets
# SKIP_UNITY_BUILD_INCLUSION. Test programs take sixteen files to one (tests/CMakeLists.txt): at -O0
# parsing is still more of their time. -DCMAKE_UNITY_BUILD=OFF builds file by file;
# -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 puts each target in one file, which shows every clash at once.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(TARVO_TEST_UNITY_BATCH_SIZE ${CMAKE_UNITY_BUILD_BATCH_SIZE})
else()
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  set(TARVO_TEST_UNITY_BATCH_SIZE 16)
endif()

# tarvo_fixed_address_executables(dir): every executable defined in the folder or below it links
# without PIE. Programs started many times (each test process, each start of the program by a
# test) then have no half a million relocations to apply at each start.
function(tarvo_fixed_address_executables dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      set_target_properties(${_target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    tarvo_fixed_address_executables(${_sub})
  endforeach()
endfunction()

# The ids of the resource library's resources: one header the resource script and the code share.
add_library(tarvo_resource_ids INTERFACE)
target_include_directories(tarvo_resource_ids INTERFACE ${CMAKE_SOURCE_DIR}/data/include)

# tarvo_area(name DEPS ...): a static library of every .cpp below the folder (except tests).
function(tarvo_area name)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_ex IN LISTS A_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${_ex}")
  endforeach()
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC tarvo_flags ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE tarvo_flags ${A_DEPS})
  endif()
endfunction()

# tarvo_module(target FILE name.dll SOURCES ... [DEPS ...] [RC script [RC_DEFINES NAME=value ...]]):
# an ELF shared object that keeps its Windows file name, placed in the install folder.
function(tarvo_module target)
  cmake_parse_arguments(M "" "FILE;RC;DIR" "SOURCES;DEPS;RC_DEFINES" ${ARGN})
  add_library(${target} SHARED ${M_SOURCES})
  set_property(GLOBAL APPEND PROPERTY TARVO_RUNTIME_TARGETS ${target})
  get_filename_component(_stem ${M_FILE} NAME_WE)
  get_filename_component(_ext ${M_FILE} EXT)
  if(NOT M_DIR)
    set(M_DIR ${TARVO_INSTALL_DIR})
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${_stem} SUFFIX "${_ext}"
                        LIBRARY_OUTPUT_DIRECTORY ${M_DIR})
  target_link_libraries(${target} PRIVATE tarvo_flags ${M_DEPS})
  if(M_RC)
    tarvo_embed_resources(${target} ${M_RC} DEFINES ${M_RC_DEFINES})
  endif()
endfunction()

# tarvo_embed_resources(target script.rc [DEFINES NAME=value ...]): compiles the resource script with windres into the
# standard .res form and embeds it in the ELF section ".tarvo_rsrc" of the target. The host's cpp
# preprocesses the script: the cross compiler windres would call by default is not installed.
function(tarvo_embed_resources target rc)
  cmake_parse_arguments(R "" "" "DEFINES" ${ARGN})
  list(TRANSFORM R_DEFINES PREPEND "-D")
  find_program(TARVO_WINDRES NAMES i686-w64-mingw32-windres windres REQUIRED)
  get_filename_component(_rc ${rc} ABSOLUTE)
  get_filename_component(_rcdir ${_rc} DIRECTORY)
  set(_res ${CMAKE_CURRENT_BINARY_DIR}/${target}.res)
  set(_asm ${CMAKE_CURRENT_BINARY_DIR}/${target}_res.S)
  file(GLOB_RECURSE _deps CONFIGURE_DEPENDS ${_rcdir}/* ${CMAKE_SOURCE_DIR}/data/include/*)
  add_custom_command(OUTPUT ${_res}
    COMMAND ${TARVO_WINDRES} --preprocessor=cpp --preprocessor-arg=-xc
            --preprocessor-arg=-DRC_INVOKED ${R_DEFINES} -c 65001 -I ${_rcdir} -I ${CMAKE_SOURCE_DIR}/data/include
            -i ${_rc} -O res -o ${_res}
    DEPENDS ${_rc} ${_deps} VERBATIM)
  file(WRITE ${_asm}.in
    ".section .tarvo_rsrc,\"a\"\n.balign 4\n.incbin \"${_res}\"\n.section .note.GNU-stack,\"\",%progbits\n")
  configure_file(${_asm}.in ${_asm} COPYONLY)
  set_source_files_properties(${_asm} PROPERTIES OBJECT_DEPENDS ${_res})
  target_sources(${target} PRIVATE ${_asm})
endfunction()
