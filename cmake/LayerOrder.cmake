# The layers of src/, each with the folders its files may include from: its own and
# those below it. The conversion uses the solver (linalg); the library the conversion
# and the formulas (chemistry), which use nothing;
# the console's messages and report the conversion's findings on the values, which
# they word (never the solver itself); main.cpp everything. A file
# that includes from a layer above its own, or from one beside it, fails the
# configuration, naming the file and the include, so that the layering holds for
# headers too, which the link check (CMakeLists.txt) cannot see.
set(mixcal_layer_order
  "linalg: linalg"
  "conversion: linalg conversion"
  "chemistry: chemistry"
  "library: linalg conversion chemistry library mixcal"
  "page: page mixcal"
  "console/terminal: console/terminal"
  "console/format: console/terminal console/format"
  "console/input: console/terminal console/format console/input"
  "console/messages: console/terminal console/format console/input conversion console/messages"
  "console/output: console/terminal console/format console/input conversion console/messages console/output"
  "console/report: console/terminal console/format console/input conversion console/messages console/output console/report"
  "console/dialogue: console/terminal console/format console/input conversion console/messages console/output console/report console/dialogue"
)

function(mixcal_check_layer_order)
  set(problems "")
  foreach(entry IN LISTS mixcal_layer_order)
    string(REGEX MATCH "^([^:]+): (.*)$" _ "${entry}")
    set(layer "${CMAKE_MATCH_1}")
    string(REPLACE " " ";" allowed "${CMAKE_MATCH_2}")
    file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/src"
         "${SOURCE_DIR}/src/${layer}/*")
    foreach(file IN LISTS files)
      file(STRINGS "${SOURCE_DIR}/src/${file}" includes REGEX "^#include \"")
      foreach(include IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*$" "\\1" included "${include}")
        set(permitted FALSE)
        foreach(folder IN LISTS allowed)
          string(FIND "${included}" "${folder}/" at)
          if(at EQUAL 0)
            set(permitted TRUE)
          endif()
        endforeach()
        if(NOT permitted)
          string(APPEND problems "\n  src/${file}: #include \"${included}\"")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Includes that reach a layer above or beside their own "
                        "(cmake/LayerOrder.cmake gives the order):${problems}")
  endif()
endfunction()

mixcal_check_layer_order()
