# The program as WebAssembly: one module for node and for the browser, a factory
# (createMixcal) that build/wasm/run-mixcal and the web page's worker each call with
# their own standard streams. The page, build/wasm/web/, is index.html, its script, the
# worker's script, mixcal.js and mixcal.wasm: nothing from other sites.
# The page also reads formulas with the library, from an instance that never runs main().
# Reading a formula takes microseconds at any size: it is compiled for size, so that the
# page stays within its budget.
target_sources(mixcal PRIVATE src/page/formula_export.cpp)
set_source_files_properties(src/page/formula_export.cpp PROPERTIES COMPILE_OPTIONS -Os)
target_compile_options(mixcal_chemistry PRIVATE -Os)
target_link_libraries(mixcal PRIVATE mixcal_library)
target_link_options(mixcal PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createMixcal -sENVIRONMENT=web,worker,node
  "-sEXPORTED_FUNCTIONS=['_main','_mixcal_formula_mass']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']")
set_target_properties(mixcal PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/web)

configure_file(web/index.html ${PROJECT_BINARY_DIR}/web/index.html COPYONLY)
configure_file(web/mixcal-page.js ${PROJECT_BINARY_DIR}/web/mixcal-page.js COPYONLY)
configure_file(web/mixcal-worker.js ${PROJECT_BINARY_DIR}/web/mixcal-worker.js COPYONLY)
configure_file(web/run-mixcal.js ${PROJECT_BINARY_DIR}/run-mixcal.js COPYONLY)
file(WRITE ${PROJECT_BINARY_DIR}/run-mixcal.in
"#!/bin/sh
# The WebAssembly program on the command line: standard streams and exit status as
# the native program's.
exec node --no-experimental-fetch \"$(dirname \"$0\")/run-mixcal.js\" \"$@\"
")
file(COPY_FILE ${PROJECT_BINARY_DIR}/run-mixcal.in ${PROJECT_BINARY_DIR}/run-mixcal)
file(CHMOD ${PROJECT_BINARY_DIR}/run-mixcal
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
