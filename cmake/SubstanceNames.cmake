# The names of substances compiled into the library, made at configuration from
# data/substance_names.txt (solvents, gases, fuels, organic compounds) and
# data/inorganic_substance_names.txt (mineral acids, bases and salts): each name as
# listed, its formula, and the molecular weight its source lists (which a test holds the
# formula's molar mass to). The second file names each entry's source after a last tab.
function(mixcal_generate_substance_names output)
  set(entries "")
  foreach(file IN ITEMS substance_names.txt inorganic_substance_names.txt)
    set(source ${PROJECT_SOURCE_DIR}/data/${file})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} lines REGEX "^[^#]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^([^\t\"\\\\]+)\t([A-Za-z0-9()]+)\t([0-9]+-[0-9][0-9]-[0-9])\t([0-9]+\\.[0-9]+)(\t[^\t]+)?$")
        message(FATAL_ERROR "data/${file}: cannot read \"${line}\"")
      endif()
      set(name "${CMAKE_MATCH_1}")
      set(formula "${CMAKE_MATCH_2}")
      set(weight "${CMAKE_MATCH_4}")
      string(APPEND entries "    {\"${name}\", \"${formula}\", ${weight}},\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT
"// Generated from data/substance_names.txt and data/inorganic_substance_names.txt by
// cmake/SubstanceNames.cmake.
@entries@" @ONLY)
endfunction()
