# The program as WebAssembly: one module for node and for the browser, a factory
# (createMixcal, in build/wasm/program/) that build/wasm/run-mixcal and the web page's
# worker each call with their own standard streams. The page, build/wasm/web/, is
# index.html, its script and mixcal-program.js, which holds the program's glue, the
# worker's script and the module as one script, so that the page also works opened
# from a file: address; nothing from other sites.
# The page's calculator also reads formulas and converts with the library, from an
# instance that never runs main(). Reading a formula takes microseconds at any size: it
# is compiled for size, so that the page stays within its budget.
target_sources(mixcal PRIVATE src/page/formula_export.cpp src/page/conversion_export.cpp)
set_source_files_properties(src/page/formula_export.cpp src/page/conversion_export.cpp
                            PROPERTIES COMPILE_OPTIONS -Os)
target_compile_options(mixcal_chemistry PRIVATE -Os)
# The calculator's conversion likewise: the correctly rounded ratios of a table of
# components take microseconds; the console's solver keeps its speed.
target_compile_options(mixcal_library PRIVATE -Os)
target_compile_options(mixcal_exact PRIVATE -Os)
set_source_files_properties(src/conversion/rounded_shares.cpp TARGET_DIRECTORY mixcal_conversion
                            PROPERTIES COMPILE_OPTIONS -Os)
target_link_libraries(mixcal PRIVATE mixcal_library)
target_link_options(mixcal PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createMixcal -sENVIRONMENT=web,worker,node
  "-sEXPORTED_FUNCTIONS=['_main','_mixcal_formula_mass','_mixcal_convert','_mixcal_convert_uncertainty','_mixcal_convert_monte_carlo','_mixcal_formula_covariance','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','HEAPF64']")
set_target_properties(mixcal PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/program)

find_program(MIXCAL_NODE node REQUIRED)
set(page_program ${PROJECT_BINARY_DIR}/web/mixcal-program.js)
add_custom_command(TARGET mixcal POST_BUILD
  COMMAND ${MIXCAL_NODE} ${PROJECT_SOURCE_DIR}/web/bundle-program.js
          ${PROJECT_BINARY_DIR}/program/mixcal.js ${PROJECT_SOURCE_DIR}/web/mixcal-worker.js
          ${PROJECT_BINARY_DIR}/program/mixcal.wasm ${page_program}
  COMMENT "Bundling the page's program into web/mixcal-program.js"
  VERBATIM)
# The worker's script is bundled into the page's program: a change to it relinks.
set_property(TARGET mixcal APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/mixcal-worker.js
                                                        ${PROJECT_SOURCE_DIR}/web/bundle-program.js)

configure_file(web/index.html ${PROJECT_BINARY_DIR}/web/index.html COPYONLY)
# The page's script, its modules (web/page/) joined into one, which a page opened from
# a file: address can load.
file(GLOB page_modules CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/page/*.js)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/web/mixcal-page.js
  COMMAND ${MIXCAL_NODE} ${PROJECT_SOURCE_DIR}/web/bundle-page.js
          ${PROJECT_SOURCE_DIR}/web/page/main.js ${PROJECT_BINARY_DIR}/web/mixcal-page.js
  DEPENDS ${page_modules} ${PROJECT_SOURCE_DIR}/web/bundle-page.js
  COMMENT "Joining the page's modules into web/mixcal-page.js"
  VERBATIM)
add_custom_target(mixcal_page_script ALL DEPENDS ${PROJECT_BINARY_DIR}/web/mixcal-page.js)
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
