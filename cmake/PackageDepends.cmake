# Read by cpack (CPACK_PROJECT_CONFIG_FILE) just before it builds the
# package: the libc6 dependency comes from the library as it was built, so a
# change of compiler, C library or link flags cannot leave it stale.
include(${CPACK_GRUMWELL_LIBRARY_LOCATION})
include(${CMAKE_CURRENT_LIST_DIR}/GlibcRequirement.cmake)
grumwell_glibc_requirement(${CPACK_GRUMWELL_READELF} ${GRUMWELL_PACKAGED_LIBRARY} _grumwell_glibc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${_grumwell_glibc})")
