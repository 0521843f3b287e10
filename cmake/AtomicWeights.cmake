# A decimal of at most four decimals as an integer number of 10^-4 (every abridged weight
# and uncertainty has at most four), into `result`.
function(mixcal_ten_thousandths decimal symbol result)
  string(REGEX MATCH "^([0-9]+)\\.?([0-9]*)$" _ "${decimal}")
  set(whole ${CMAKE_MATCH_1})
  set(decimals ${CMAKE_MATCH_2})
  string(LENGTH "${decimals}" places)
  if(places GREATER 4)
    message(FATAL_ERROR "data/atomic_weights.txt: ${symbol} has more than four decimals")
  endif()
  while(places LESS 4)
    string(APPEND decimals 0)
    math(EXPR places "${places} + 1")
  endwhile()
  # Leading zeros taken off one at a time: REGEX REPLACE goes on matching "^0+" after
  # its first match, and turned the units of 0.06 (00600) into 60.
  set(units "${whole}${decimals}")
  while(units MATCHES "^0[0-9]")
    string(SUBSTRING "${units}" 1 -1 units)
  endwhile()
  set(${result} ${units} PARENT_SCOPE)
endfunction()

# The table of atomic weights compiled into the library, made from data/atomic_weights.txt
# at configuration: each weight and its uncertainty as exact integers in units of 10^-4
# g/mol, 0 for an element without a weight.
function(mixcal_generate_atomic_weights output)
  set(source ${PROJECT_SOURCE_DIR}/data/atomic_weights.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines REGEX "^[0-9]")
  set(entries "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+) ([A-Z][a-z]?) -$")
      string(APPEND entries
             "    {\"${CMAKE_MATCH_2}\", ${CMAKE_MATCH_1}, 0U, \"-\", 0U, \"-\"},\n")
      continue()
    endif()
    if(NOT line MATCHES "^([0-9]+) ([A-Z][a-z]?) ([0-9]+(\\.[0-9]+)?) ([0-9]+(\\.[0-9]+)?)$")
      message(FATAL_ERROR "data/atomic_weights.txt: cannot read \"${line}\"")
    endif()
    set(number ${CMAKE_MATCH_1})
    set(symbol ${CMAKE_MATCH_2})
    set(weight ${CMAKE_MATCH_3})
    set(uncertainty ${CMAKE_MATCH_5})
    mixcal_ten_thousandths("${weight}" ${symbol} units)
    mixcal_ten_thousandths("${uncertainty}" ${symbol} uncertainty_units)
    string(APPEND entries "    {\"${symbol}\", ${number}, ${units}U, \"${weight}\", "
                          "${uncertainty_units}U, \"${uncertainty}\"},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT
"// Generated from data/atomic_weights.txt by cmake/AtomicWeights.cmake.
@entries@" @ONLY)
endfunction()

# The electron's relative atomic mass and the molar mass constant, from
# data/electron_mass.txt, as exact decimals (mantissa and scale) for the formula reader.
function(mixcal_generate_electron_mass output)
  set(source ${PROJECT_SOURCE_DIR}/data/electron_mass.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines REGEX "^[a-z]")
  foreach(line IN LISTS lines)
    if(line MATCHES "^electron_relative_atomic_mass ([1-9])\\.([0-9]+)e-([0-9]+)$")
      set(digits "${CMAKE_MATCH_2}")
      string(LENGTH "${digits}" places)
      math(EXPR electron_scale "${places} + ${CMAKE_MATCH_3}")
      set(electron_mantissa "${CMAKE_MATCH_1}${digits}")
    elseif(line MATCHES "^molar_mass_constant_g_per_mol 0\\.([0-9]+)$")
      set(digits "${CMAKE_MATCH_1}")
      string(LENGTH "${digits}" constant_scale)
      string(REGEX REPLACE "^0+" "" constant_mantissa "${digits}")
    else()
      message(FATAL_ERROR "data/electron_mass.txt: cannot read \"${line}\"")
    endif()
  endforeach()
  if(NOT DEFINED electron_mantissa OR NOT DEFINED constant_mantissa)
    message(FATAL_ERROR "data/electron_mass.txt: a value is missing")
  endif()
  file(CONFIGURE OUTPUT ${output} CONTENT
"// Generated from data/electron_mass.txt by cmake/AtomicWeights.cmake.
#pragma once
namespace mixcal {
// The electron's relative atomic mass and the molar mass constant (g/mol), each
// mantissa x 10^-scale.
inline constexpr ExactDecimal electron_relative_atomic_mass{@electron_mantissa@U, @electron_scale@};
inline constexpr ExactDecimal molar_mass_constant{@constant_mantissa@U, @constant_scale@};
}  // namespace mixcal
" @ONLY)
endfunction()

# The nuclides' measured atomic masses, from data/nuclide_masses.txt, each as an exact
# decimal in u (mantissa and scale) for the formula reader's isotopes, and in a second
# file their standard uncertainties in units of 10^-12 u (every one the table gives is a
# whole number of them).
function(mixcal_generate_nuclide_masses output uncertainty_output)
  set(source ${PROJECT_SOURCE_DIR}/data/nuclide_masses.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines REGEX "^[0-9]")
  set(entries "")
  set(uncertainties "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES
       "^([0-9]+) ([0-9]+) ([A-Z][a-z]?) ([0-9]+)\\.([0-9]+) ([0-9]+)\\.([0-9]*)$")
      message(FATAL_ERROR "data/nuclide_masses.txt: cannot read \"${line}\"")
    endif()
    set(number ${CMAKE_MATCH_1})
    set(mass_number ${CMAKE_MATCH_2})
    set(symbol ${CMAKE_MATCH_3})
    set(whole ${CMAKE_MATCH_6})
    set(fraction ${CMAKE_MATCH_7})
    set(digits "${CMAKE_MATCH_4}${CMAKE_MATCH_5}")
    string(LENGTH "${CMAKE_MATCH_5}" places)
    math(EXPR scale "${places} + 6")
    string(REGEX REPLACE "^0+([0-9])" "\\1" mantissa "${digits}")
    string(APPEND entries "    {${number}, ${mass_number}, ${mantissa}U, ${scale}},  // ${symbol}\n")
    # The uncertainty in micro-u to six places: its digits in units of 10^-12 u.
    string(LENGTH "${fraction}" fraction_places)
    if(fraction_places GREATER 6)
      message(FATAL_ERROR "data/nuclide_masses.txt: more than six places in \"${line}\"")
    endif()
    while(fraction_places LESS 6)
      string(APPEND fraction "0")
      math(EXPR fraction_places "${fraction_places} + 1")
    endwhile()
    # Without its leading zeros (a REGEX REPLACE of "^0+" would go on matching after
    # its first match, inside the number).
    string(REGEX MATCH "[1-9][0-9]*$" units "${whole}${fraction}")
    if(units STREQUAL "")
      set(units 0)
    endif()
    string(APPEND uncertainties "    ${units}U,  // ${symbol}-${mass_number}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT
"// Generated from data/nuclide_masses.txt by cmake/AtomicWeights.cmake.
@entries@" @ONLY)
  file(CONFIGURE OUTPUT ${uncertainty_output} CONTENT
"// Generated from data/nuclide_masses.txt by cmake/AtomicWeights.cmake.
@uncertainties@" @ONLY)
endfunction()

# The natural isotopes, from data/isotopic_abundances.txt: atomic number, mass number and
# abundance in percent, for telling a count from a mass number (H218O).
function(mixcal_generate_isotopic_abundances output)
  set(source ${PROJECT_SOURCE_DIR}/data/isotopic_abundances.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines REGEX "^[0-9]")
  set(entries "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([0-9]+) ([0-9]+) ([A-Z][a-z]?) ([0-9]+(\\.[0-9]+)?)$")
      message(FATAL_ERROR "data/isotopic_abundances.txt: cannot read \"${line}\"")
    endif()
    string(APPEND entries "    {${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_4}},  // ${CMAKE_MATCH_3}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT
"// Generated from data/isotopic_abundances.txt by cmake/AtomicWeights.cmake.
@entries@" @ONLY)
endfunction()
