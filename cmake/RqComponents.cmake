# rq_add_component_folders(): adds every subfolder of the current folder that
# has a CMakeLists.txt, in name order. tests/, bench/ and tools/ hold one
# component per subfolder this way.
macro(rq_add_component_folders)
  file(GLOB _rq_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _rq_children)
  foreach(_child IN LISTS _rq_children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
