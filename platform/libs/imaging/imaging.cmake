# tarvo_picture_module(target): the settings every picture library module shares. It includes the
# platform's headers but links none of it: its calls resolve to the program that loads it.
set(TARVO_IMAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
function(tarvo_picture_module target)
  target_include_directories(${target} PRIVATE ${TARVO_IMAGING_DIR} ${TARVO_IMAGING_DIR}/include
                             $<TARGET_PROPERTY:platform_kernel,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(${target} PRIVATE -fvisibility=hidden)
endfunction()
