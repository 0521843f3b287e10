# Run by CPack once the files are staged and stripped: removes the compilers'
# identification (.comment) from the staged program, which stripping leaves.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/mixcal"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/mixcal")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_MIXCAL_OBJCOPY}" --remove-section=.comment "${program}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not remove .comment from ${program}")
  endif()
endforeach()
