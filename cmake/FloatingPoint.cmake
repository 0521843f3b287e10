# Results are defined bit for bit by the order in which expressions are written:
# the compiler must neither fuse a multiply and an add nor reassociate.
include(CheckCXXSourceCompiles)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffp-contract=off -fno-fast-math)
else()
  message(FATAL_ERROR "mixcal needs GCC or Clang to pin down floating-point contraction; "
                      "${CMAKE_CXX_COMPILER_ID} is not supported")
endif()

foreach(flags IN ITEMS CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELWITHDEBINFO)
  if(${flags} MATCHES "fast-math|Ofast|fp-contract=fast|funsafe-math|fassociative-math")
    message(FATAL_ERROR "${flags} holds '${${flags}}': flags that reassociate or contract "
                        "floating-point expressions would change mixcal's results")
  endif()
endforeach()

# Every expression is evaluated with a 64-bit significand. The hardware's long double
# is that type only where the x87 extended format backs it; elsewhere a software model
# gives the same results.
check_cxx_source_compiles([[
  #include <limits>
  static_assert(std::numeric_limits<long double>::digits == 64);
  int main() { return 0; }
]] MIXCAL_LONG_DOUBLE_HAS_64_BIT_SIGNIFICAND)
if(MIXCAL_LONG_DOUBLE_HAS_64_BIT_SIGNIFICAND)
  set(mixcal_default_extended native)
else()
  set(mixcal_default_extended soft)
endif()
set(MIXCAL_EXTENDED "${mixcal_default_extended}" CACHE STRING
    "64-bit-significand arithmetic: native (x87 long double) or soft (integer model)")
set_property(CACHE MIXCAL_EXTENDED PROPERTY STRINGS native soft)
if(MIXCAL_EXTENDED STREQUAL "native")
  if(NOT MIXCAL_LONG_DOUBLE_HAS_64_BIT_SIGNIFICAND)
    message(FATAL_ERROR "MIXCAL_EXTENDED=native, but long double on this platform does not "
                        "have a 64-bit significand; configure with -DMIXCAL_EXTENDED=soft")
  endif()
  set(MIXCAL_EXTENDED_SOFT 0)
elseif(MIXCAL_EXTENDED STREQUAL "soft")
  set(MIXCAL_EXTENDED_SOFT 1)
else()
  message(FATAL_ERROR "MIXCAL_EXTENDED must be native or soft, not '${MIXCAL_EXTENDED}'")
endif()
message(STATUS "mixcal extended arithmetic: ${MIXCAL_EXTENDED}")
