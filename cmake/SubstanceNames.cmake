# The names of substances compiled into the library, made from data/substance_names.txt
# at configuration: each name as listed, its formula, and the molecular weight its
# source lists (which a test holds the formula's molar mass to).
function(mixcal_generate_substance_names output)
  set(source ${PROJECT_SOURCE_DIR}/data/substance_names.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines REGEX "^[^#]")
  set(entries "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^\t\"\\\\]+)\t([A-Za-z0-9]+)\t([0-9]+-[0-9][0-9]-[0-9])\t([0-9]+\\.[0-9]+)$")
      message(FATAL_ERROR "data/substance_names.txt: cannot read \"${line}\"")
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(formula "${CMAKE_MATCH_2}")
    set(weight "${CMAKE_MATCH_4}")
    string(APPEND entries "    {\"${name}\", \"${formula}\", ${weight}},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT
"// Generated from data/substance_names.txt by cmake/SubstanceNames.cmake.
@entries@" @ONLY)
endfunction()
