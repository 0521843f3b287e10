# WebAssembly with Debian's Emscripten. Programs built for the target are JavaScript
# with a .wasm beside them, run under node; node 20 needs --no-experimental-fetch, or it
# fetches the .wasm as a URL instead of reading the file.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
