# Debian package of the plug-in for the target being built:
# grumwell_<version>-<revision>_<architecture>.deb with the VST 2.4 library in
# /usr/lib/vst/, the LV2 bundle in /usr/lib/lv2/Grumwell.lv2/, the VST 3
# bundle in /usr/lib/vst3/, the CLAP file in /usr/lib/clap/, and its changelog
# and copyright in /usr/share/doc/grumwell/.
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

# The package is named for what it holds, the plug-in in every format. Up to
# 1.0.1 it was grumwell-vst, with the same files: installing grumwell removes
# that one (Conflicts) and takes its files over (Replaces). No grumwell-vst will
# ever be built again, so the conflict is for good and carries no version.
set(GRUMWELL_DEB_PACKAGE grumwell)
set(GRUMWELL_DEB_FORMER_PACKAGE grumwell-vst)
set(GRUMWELL_DEB_FORMER_LAST_VERSION 1.0.1)
# Counts packagings of one upstream version; back to 1 when the identity's
# version changes, with a new entry on top of packaging/deb/changelog.
set(GRUMWELL_DEB_REVISION 1)
set(GRUMWELL_DEB_VERSION ${PROJECT_VERSION}-${GRUMWELL_DEB_REVISION})

# Who makes it and where it lives, as the effect's identity says.
function(grumwell_identity_text field out_var)
  file(STRINGS ${PROJECT_SOURCE_DIR}/effect/GrumwellIdentity.cpp line REGEX "^ *\\.${field} = \"[^\"]+\",")
  if(NOT line MATCHES "\"([^\"]+)\"")
    message(FATAL_ERROR "effect/GrumwellIdentity.cpp holds no '.${field} = \"...\",' line")
  endif()
  set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
grumwell_identity_text(name GRUMWELL_NAME)
grumwell_identity_text(vendor GRUMWELL_VENDOR)
grumwell_identity_text(maintainer GRUMWELL_MAINTAINER)
grumwell_identity_text(homepage GRUMWELL_HOMEPAGE)
grumwell_identity_text(licenseUri GRUMWELL_LICENSE_URI)

# Every Debian package carries its changelog, compressed without name or
# time stamp so that each build makes the same bytes, and its copyright.
set(_grumwell_deb_source ${PROJECT_SOURCE_DIR}/packaging/deb)
set(_grumwell_deb_doc ${CMAKE_BINARY_DIR}/deb-doc)
file(MAKE_DIRECTORY ${_grumwell_deb_doc})
execute_process(COMMAND gzip -9n --stdout ${_grumwell_deb_source}/changelog
  OUTPUT_FILE ${_grumwell_deb_doc}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_grumwell_deb_source}/changelog)
configure_file(${_grumwell_deb_source}/copyright.in ${_grumwell_deb_doc}/copyright @ONLY)
install(FILES ${_grumwell_deb_doc}/changelog.Debian.gz ${_grumwell_deb_doc}/copyright
  DESTINATION share/doc/${GRUMWELL_DEB_PACKAGE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${GRUMWELL_DEB_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GRUMWELL_DEB_REVISION})
set(CPACK_PACKAGE_VENDOR ${GRUMWELL_VENDOR})
set(CPACK_PACKAGE_CONTACT ${GRUMWELL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GRUMWELL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GRUMWELL_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo saturation, resonant low-pass and compressor audio plug-in")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Stereo effect with tube and mech saturation, a resonant low-pass,\n"
  "a stereo-linked compressor with phat mode, dry/wet mix and output volume,\n"
  "as a VST 2.4 plug-in, an LV2 plug-in, a VST 3 bundle and a CLAP plug-in.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${GRUMWELL_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_CONFLICTS ${GRUMWELL_DEB_FORMER_PACKAGE})
set(CPACK_DEBIAN_PACKAGE_REPLACES ${GRUMWELL_DEB_FORMER_PACKAGE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# The libc6 dependency is measured on the built libraries when cpack runs.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/GrumwellPackagedLibrary.cmake
  CONTENT "set(GRUMWELL_PACKAGED_LIBRARIES \"$<TARGET_FILE:Grumwell>;$<TARGET_FILE:Grumwell_lv2>;$<TARGET_FILE:Grumwell_lv2_ui>;$<TARGET_FILE:Grumwell_vst3>;$<TARGET_FILE:Grumwell_clap>\")\n")
set(CPACK_GRUMWELL_LIBRARY_LOCATION ${CMAKE_BINARY_DIR}/GrumwellPackagedLibrary.cmake)
set(CPACK_GRUMWELL_READELF ${GRUMWELL_READELF})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageDepends.cmake)

include(CPack)

# A sanitizer build links its runtime into the library: no package to check.
# deb_package builds the package and checks its contents; the others read the
# package it leaves.
if(GRUMWELL_TESTS AND NOT GRUMWELL_SANITIZE)
  set(_grumwell_deb_work ${CMAKE_BINARY_DIR}/deb-package-test)
  set(_grumwell_deb_file
    ${_grumwell_deb_work}/${GRUMWELL_DEB_PACKAGE}_${GRUMWELL_DEB_VERSION}_${GRUMWELL_DEB_ARCHITECTURE}.deb)
  add_test(NAME deb_package
    COMMAND ${CMAKE_COMMAND}
      -DCPACK_CONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake
      -DWORK=${_grumwell_deb_work}
      -DNAME=${GRUMWELL_DEB_PACKAGE}
      -DVERSION=${GRUMWELL_DEB_VERSION}
      -DREADELF=${GRUMWELL_READELF}
      -DARCHITECTURE=${GRUMWELL_DEB_ARCHITECTURE}
      -DFORMER_PACKAGE=${GRUMWELL_DEB_FORMER_PACKAGE}
      -DMAINTAINER=${GRUMWELL_MAINTAINER}
      -DVST3_MACHINE=${GRUMWELL_VST3_MACHINE}
      -P ${PROJECT_SOURCE_DIR}/tests/packaging/CheckPackage.cmake)
  set_tests_properties(deb_package PROPERTIES LABELS packaging FIXTURES_SETUP deb_package_built)

  # Debian's own checks of policy and packaging practice.
  find_program(GRUMWELL_LINTIAN lintian)
  add_test(NAME deb_lintian
    COMMAND ${CMAKE_COMMAND} -DLINTIAN=${GRUMWELL_LINTIAN} -DPACKAGE=${_grumwell_deb_file}
      -P ${PROJECT_SOURCE_DIR}/tests/packaging/LintPackage.cmake)
  set_tests_properties(deb_lintian PROPERTIES LABELS packaging FIXTURES_REQUIRED deb_package_built)

  add_test(NAME deb_replaces_former
    COMMAND ${CMAKE_COMMAND}
      -DPACKAGE=${_grumwell_deb_file}
      -DARCHITECTURE=${GRUMWELL_DEB_ARCHITECTURE}
      -DFORMER_PACKAGE=${GRUMWELL_DEB_FORMER_PACKAGE}
      -DFORMER_VERSION=${GRUMWELL_DEB_FORMER_LAST_VERSION}
      -DWORK=${_grumwell_deb_work}/replace
      -P ${PROJECT_SOURCE_DIR}/tests/packaging/ReplaceFormerPackage.cmake)
  set_tests_properties(deb_replaces_former PROPERTIES LABELS packaging FIXTURES_REQUIRED deb_package_built)
endif()
