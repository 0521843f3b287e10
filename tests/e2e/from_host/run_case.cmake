# Runs one dialogue case: cmake -DEMULATOR=... -DPROGRAM=... -DCASE=<dir>/<name>
# -DVERSION=... [-DLINE_ENDS=CRLF] -P run_case.cmake
#
# EMULATOR may be empty. With LINE_ENDS=CRLF every line end expected is CR LF, as a
# Windows program's text streams write them.
#
# Output is compared as bytes (in hexadecimal, which CMake keeps exactly).
cmake_minimum_required(VERSION 3.25)

# The bytes of a file as "hh hh ...", each byte followed by a blank.
function(bytes_of path result)
  file(READ ${path} hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(${result} "${hex}" PARENT_SCOPE)
endfunction()

function(bytes_of_text text result)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(${result} "${hex}" PARENT_SCOPE)
endfunction()

# The expected bytes: the version filled in, and with LINE_ENDS=CRLF every line end
# CR LF.
function(expected_bytes path result)
  bytes_of(${path} bytes)
  bytes_of_text("@MIXCAL_VERSION@" placeholder)
  bytes_of_text("${VERSION}" version)
  string(REPLACE "${placeholder}" "${version}" bytes "${bytes}")
  if(LINE_ENDS STREQUAL "CRLF")
    string(REPLACE "0a " "0d 0a " bytes "${bytes}")
  endif()
  set(${result} "${bytes}" PARENT_SCOPE)
endfunction()

get_filename_component(name ${CASE} NAME)
set(captured ${CMAKE_CURRENT_BINARY_DIR}/dialogue_${name})
execute_process(COMMAND ${EMULATOR} ${PROGRAM}
                INPUT_FILE ${CASE}.in
                OUTPUT_FILE ${captured}.out
                ERROR_FILE ${captured}.err
                RESULT_VARIABLE status)
bytes_of(${captured}.out output)
bytes_of(${captured}.err error)
file(REMOVE ${captured}.out ${captured}.err)
expected_bytes(${CASE}.out expected_output)
expected_bytes(${CASE}.err expected_error)
file(READ ${CASE}.status expected_status)
string(STRIP "${expected_status}" expected_status)

set(failures "")
if(NOT "${output}" STREQUAL "${expected_output}")
  string(APPEND failures "standard output differs:\n"
                         "expected ${expected_output}\ngot      ${output}\n")
endif()
if(NOT "${error}" STREQUAL "${expected_error}")
  string(APPEND failures "standard error differs:\n"
                         "expected ${expected_error}\ngot      ${error}\n")
endif()
if(NOT "${status}" STREQUAL "${expected_status}")
  string(APPEND failures "exit status ${status}, expected ${expected_status}\n")
endif()
if(failures)
  message(FATAL_ERROR "${CASE}:\n${failures}")
endif()
