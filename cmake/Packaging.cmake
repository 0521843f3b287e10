# What the packages hold, and the packages CPack makes: on Linux a .tar.gz of the
# installed tree and a Debian package that lintian accepts, for Windows a .zip to
# unpack and run. Everything dated takes its date from SOURCE_DATE_EPOCH when it is set
# (scripts/release sets it from the commit), so that a release can be rebuilt to the
# same bytes.

set(MIXCAL_MAINTAINER "mixcal developers <maintainers@mixcal.invalid>"
    CACHE STRING "The packages' maintainer, as: name <address>")
# string(TIMESTAMP) reads SOURCE_DATE_EPOCH by itself.
string(TIMESTAMP MIXCAL_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

option(MIXCAL_DEBIAN_PACKAGES
       "Install each Debian package's copyright and changelog under its own name (scripts/release)" OFF)

set(packaged ${PROJECT_BINARY_DIR}/packaged)
# The manual names the version in its footer.
configure_file(man/mixcal.1 ${packaged}/mixcal.1 @ONLY)

if(WIN32)
  # One folder: the program, and text files with Windows line ends beside it.
  install(TARGETS mixcal RUNTIME DESTINATION .)
  configure_file(packaging/windows/README.txt.in ${packaged}/README.unix.txt @ONLY)
  set(windows_texts ${packaged}/README.txt ${packaged}/LICENSE.txt)
  add_custom_command(
    OUTPUT ${windows_texts}
    COMMAND ${CMAKE_COMMAND} -DIN=${packaged}/README.unix.txt -DOUT=${packaged}/README.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/CrLfCopy.cmake
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/LICENSE -DOUT=${packaged}/LICENSE.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/CrLfCopy.cmake
    DEPENDS ${packaged}/README.unix.txt LICENSE cmake/CrLfCopy.cmake
    COMMENT "Texts with CR LF line ends for the Windows package")
  find_program(MIXCAL_MANDOC mandoc)
  if(MIXCAL_MANDOC)
    add_custom_command(
      OUTPUT ${packaged}/mixcal.html
      COMMAND ${MIXCAL_MANDOC} -Thtml ${packaged}/mixcal.1 > ${packaged}/mixcal.html
      DEPENDS ${packaged}/mixcal.1
      COMMENT "The manual as HTML for the Windows package")
    list(APPEND windows_texts ${packaged}/mixcal.html)
  else()
    message(STATUS "mandoc not found: the Windows package will lack the manual")
  endif()
  add_custom_target(packaged_files ALL DEPENDS ${windows_texts})
  install(FILES ${windows_texts} DESTINATION .)
else()
  # Three parts, which the Debian packages split as Debian does: the program with its
  # manual (component program: package mixcal), the C++ library (dev: libmixcal-dev)
  # and the Python module (python, in python/CMakeLists.txt: python3-mixcal). An
  # install from source installs them all.
  include(GNUInstallDirs)
  install(TARGETS mixcal RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  configure_file(packaging/debian/changelog.in ${packaged}/changelog @ONLY)
  configure_file(packaging/debian/copyright.in ${packaged}/copyright @ONLY)
  # gzip -n keeps the file's name and time out of the archive.
  add_custom_command(
    OUTPUT ${packaged}/mixcal.1.gz ${packaged}/changelog.gz
    COMMAND gzip -9 -n -c ${packaged}/mixcal.1 > ${packaged}/mixcal.1.gz
    COMMAND gzip -9 -n -c ${packaged}/changelog > ${packaged}/changelog.gz
    DEPENDS ${packaged}/mixcal.1 ${packaged}/changelog
    COMMENT "Compressed manual page and changelog")
  add_custom_target(packaged_files ALL DEPENDS ${packaged}/mixcal.1.gz ${packaged}/changelog.gz)
  install(FILES ${packaged}/mixcal.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
  install(FILES ${packaged}/copyright ${packaged}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
  if(NOT EMSCRIPTEN)
    # The library for other programs: its header, its archives (the wording, the
    # conversion, the solver, the text and the formulas beneath it) and a package
    # configuration for find_package(mixcal).
    include(CMakePackageConfigHelpers)
    set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/mixcal)
    install(TARGETS mixcal_library mixcal_wording mixcal_conversion mixcal_linalg mixcal_exact
                    mixcal_text mixcal_chemistry EXPORT mixcalTargets
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
    install(FILES include/mixcal/mixcal.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mixcal
            COMPONENT dev)
    install(EXPORT mixcalTargets NAMESPACE mixcal:: DESTINATION ${config_dir} COMPONENT dev)
    configure_package_config_file(cmake/mixcalConfig.cmake.in
                                  ${PROJECT_BINARY_DIR}/mixcalConfig.cmake
                                  INSTALL_DESTINATION ${config_dir})
    write_basic_package_version_file(${PROJECT_BINARY_DIR}/mixcalConfigVersion.cmake
                                     COMPATIBILITY SameMajorVersion)
    install(FILES ${PROJECT_BINARY_DIR}/mixcalConfig.cmake
                  ${PROJECT_BINARY_DIR}/mixcalConfigVersion.cmake DESTINATION ${config_dir}
            COMPONENT dev)
  endif()
  if(MIXCAL_DEBIAN_PACKAGES)
    # Every Debian package carries its own copyright and changelog.
    install(FILES ${packaged}/copyright ${packaged}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libmixcal-dev COMPONENT dev)
    if(TARGET mixcal_python)
      install(FILES ${packaged}/copyright ${packaged}/changelog.gz
              DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/python3-mixcal COMPONENT python)
    endif()
  endif()
endif()

set(CPACK_PACKAGE_NAME "mixcal")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "the mixcal authors")
set(CPACK_PACKAGE_CONTACT "${MIXCAL_MAINTAINER}")
# The console program's synopsis. CPack puts any summary but its own default before
# every Debian package's description, where each has its own first line: the summary
# is left at that default (which the project's DESCRIPTION would otherwise replace).
set(mixcal_summary "convert a mixture's weight ratios to mole ratios")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
# Lines of at most 80 columns, as Debian's description field wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "mixcal is a console utility for chemists and process engineers. It reads the\n"
    "number of components of a mixture and each component's molar mass and weight\n"
    "ratio, and prints the mole ratios in a fixed-column table. It solves the\n"
    "reference-component linear system by Gaussian elimination with partial\n"
    "pivoting, every expression evaluated with a 64-bit significand, so that the\n"
    "printed digits are the same on every platform. Input it cannot read is an\n"
    "error, never a guess, and input that makes the table untrustworthy is named on\n"
    "standard error.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# Strips what a stripped program still carries (the compilers' .comment) from the
# staged copy; the objcopy of the target.
set(CPACK_MIXCAL_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/TrimPackagedProgram.cmake")

if(WIN32)
  set(CPACK_GENERATOR "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "mixcal-${PROJECT_VERSION}-windows-x86_64")
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_PACKAGE_FILE_NAME
      "mixcal-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MIXCAL_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
  # The C and C++ runtime dependencies are read off the binaries.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # One Debian package a part: someone who wants the console tool installs no Python.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL program dev)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME "mixcal")
  set(CPACK_DEBIAN_PROGRAM_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION "science")
  set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "${mixcal_summary}\n${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME "libmixcal-dev")
  set(CPACK_DEBIAN_DEV_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION "libdevel")
  set(CPACK_DEBIAN_DEV_DESCRIPTION
      "mixture conversion library for C++ (weight and mole ratios)\n"
      "The C++ library of mixcal: weight ratios to mole ratios and back, a mixture's\n"
      "mean molar mass, and molar masses from chemical formulas with IUPAC's\n"
      "standard atomic weights, with the console program's digits. This package\n"
      "holds the header, the static libraries and the CMake package configuration\n"
      "for find_package(mixcal).")
  string(JOIN "" CPACK_DEBIAN_DEV_DESCRIPTION ${CPACK_DEBIAN_DEV_DESCRIPTION})
  if(TARGET mixcal_python)
    list(APPEND CPACK_COMPONENTS_ALL python)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME "python3-mixcal")
    set(CPACK_DEBIAN_PYTHON_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION "python")
    # The module is built for one version of the interpreter; its results are NumPy
    # arrays.
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${mixcal_python_next_minor}), python3-numpy")
    # A pandas Series or DataFrame in gives one out, where pandas is installed.
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-pandas")
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION
        "mixture conversion for Python (weight and mole ratios)\n"
        "The Python package of mixcal: weight ratios to mole ratios and back for one\n"
        "mixture or many at once as NumPy arrays or pandas objects, a mixture's mean\n"
        "molar mass, molar masses from chemical formulas, and python3 -m mixcal, which\n"
        "converts a table of components in a CSV or TSV file.")
    string(JOIN "" CPACK_DEBIAN_PYTHON_DESCRIPTION ${CPACK_DEBIAN_PYTHON_DESCRIPTION})
  endif()
endif()

include(CPack)
