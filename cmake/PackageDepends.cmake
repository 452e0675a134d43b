# Read by cpack (CPACK_PROJECT_CONFIG_FILE) just before it builds the
# package: the libc6 dependency comes from the libraries as they were built,
# the most demanding of them, so a change of compiler, C library or link
# flags cannot leave it stale.
include(${CPACK_GRUMWELL_LIBRARY_LOCATION})
include(${CMAKE_CURRENT_LIST_DIR}/GlibcRequirement.cmake)
set(_grumwell_glibc "")
foreach(_grumwell_library IN LISTS GRUMWELL_PACKAGED_LIBRARIES)
  grumwell_glibc_requirement(${CPACK_GRUMWELL_READELF} ${_grumwell_library} _grumwell_needs)
  if(_grumwell_glibc STREQUAL "" OR _grumwell_needs VERSION_GREATER _grumwell_glibc)
    set(_grumwell_glibc ${_grumwell_needs})
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${_grumwell_glibc})")
