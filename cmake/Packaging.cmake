# Packages made by CPack: a .tar.gz of the installed tree and a Debian package.
set(CPACK_PACKAGE_NAME "mixcal")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "mixcal developers")
set(CPACK_PACKAGE_CONTACT "mixcal developers <maintainers@mixcal.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert a mixture's weight ratios to mole ratios")
set(CPACK_PACKAGE_DESCRIPTION
    "mixcal is a console utility for chemists and process engineers. It reads the number "
    "of components of a mixture and each component's molar mass and weight ratio, and "
    "prints the mole ratios in a fixed-column table. It solves the reference-component "
    "linear system by Gaussian elimination with partial pivoting in extended precision.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "mixcal-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The C and C++ runtime dependencies are read off the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
