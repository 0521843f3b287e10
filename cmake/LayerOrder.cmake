# The layers of src/, each with the folders its files may include from: its own and
# those below it. The text (numbers read and written), the exact arithmetic and the
# solver (linalg) use nothing; the conversion uses the solver, the exact arithmetic and
# the text; the wording turns the
# conversion's findings into words; the formulas (chemistry) use nothing; the library
# uses the conversion, its wording and the formulas; the console's input reads by the
# text's grammar and its messages and report word the conversion's findings through
# the wording layer (never the solver itself); main.cpp uses everything. The build
# runs this check (the mixcal_layer_order target): a file that includes from a layer
# above its own, or from one beside it, fails it, naming the file and the include, so
# that the layering holds for headers too, which the link check (CMakeLists.txt)
# cannot see.
set(mixcal_layer_order
  "text: text"
  "exact: exact"
  "linalg: linalg"
  "conversion: linalg exact text conversion"
  "wording: linalg exact text conversion wording"
  "chemistry: chemistry"
  "library: linalg exact text conversion wording chemistry library mixcal"
  "page: text page mixcal"
  "console/terminal: text console/terminal"
  "console/format: text console/terminal console/format"
  "console/input: text console/terminal console/format console/input"
  "console/messages: text exact conversion wording console/terminal console/format console/input console/messages"
  "console/output: text exact conversion wording console/terminal console/format console/input console/messages console/output"
  "console/report: text exact conversion wording console/terminal console/format console/input console/messages console/output console/report"
  "console/dialogue: text exact conversion wording console/terminal console/format console/input console/messages console/output console/report console/dialogue"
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
