# cmake -DIN=<file> -DOUT=<file> -P CrLfCopy.cmake: copies a text file with every line
# end written as CR LF, as Windows programs expect them.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
