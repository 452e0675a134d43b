# Debian package of the plug-in for the target being built:
# grumwell-vst_<version>_<architecture>.deb with the VST 2.4 library in
# /usr/lib/vst/, the LV2 bundle in /usr/lib/lv2/Grumwell.lv2/, the VST 3
# bundle in /usr/lib/vst3/ and the CLAP file in /usr/lib/clap/.
# `cpack` in a build tree (or `cmake --build BUILD --target package`) makes it.

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|armv7.*|armhf)$")
  set(GRUMWELL_DEB_ARCHITECTURE armhf)  # the toolchain is hard-float EABI
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(GRUMWELL_DEB_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(GRUMWELL_DEB_ARCHITECTURE amd64)
else()
  message(FATAL_ERROR "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
endif()

# readelf reads any ELF file; the target's own one is preferred when known.
if(CMAKE_READELF)
  set(GRUMWELL_READELF ${CMAKE_READELF})
else()
  find_program(GRUMWELL_READELF readelf REQUIRED)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME grumwell-vst)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR mirovaset)
set(CPACK_PACKAGE_CONTACT mirovaset)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Grumwell: saturation, resonant low-pass and compressor (VST 2.4, LV2, VST 3 and CLAP effect)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Stereo effect with tube and mech saturation, a resonant low-pass,\n"
  "a stereo-linked compressor with phat mode, dry/wet mix and output volume,\n"
  "as a VST 2.4 plug-in, an LV2 plug-in, a VST 3 bundle and a CLAP plug-in.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${GRUMWELL_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# The libc6 dependency is measured on the built libraries when cpack runs.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/GrumwellPackagedLibrary.cmake
  CONTENT "set(GRUMWELL_PACKAGED_LIBRARIES \"$<TARGET_FILE:Grumwell>;$<TARGET_FILE:Grumwell_lv2>;$<TARGET_FILE:Grumwell_vst3>;$<TARGET_FILE:Grumwell_clap>\")\n")
set(CPACK_GRUMWELL_LIBRARY_LOCATION ${CMAKE_BINARY_DIR}/GrumwellPackagedLibrary.cmake)
set(CPACK_GRUMWELL_READELF ${GRUMWELL_READELF})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageDepends.cmake)

include(CPack)

# A sanitizer build links its runtime into the library: no package to check.
if(GRUMWELL_TESTS AND NOT GRUMWELL_SANITIZE)
  add_test(NAME deb_package
    COMMAND ${CMAKE_COMMAND}
      -DCPACK_CONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake
      -DREADELF=${GRUMWELL_READELF}
      -DARCHITECTURE=${GRUMWELL_DEB_ARCHITECTURE}
      -DVERSION=${PROJECT_VERSION}
      -DVST3_MACHINE=${GRUMWELL_VST3_MACHINE}
      -DWORK=${CMAKE_BINARY_DIR}/deb-package-test
      -P ${PROJECT_SOURCE_DIR}/tests/packaging/CheckPackage.cmake)
  set_tests_properties(deb_package PROPERTIES LABELS packaging)
endif()
