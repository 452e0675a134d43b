# Runs lintian on the package: any error or warning fails the test. The
# informational tags are shown, for the reader, and pass.
#
# cmake -DLINTIAN=/usr/bin/lintian -DPACKAGE=grumwell_1.0.1-1_arm64.deb
#       -P LintPackage.cmake
cmake_policy(VERSION 3.25)

if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is not installed: scripts/setup.sh installs it")
endif()
if(NOT EXISTS ${PACKAGE})
  message(FATAL_ERROR "no package ${PACKAGE}")
endif()
# lintian reads a package of any architecture; it warns on stderr when run as
# root, which says nothing about the package.
execute_process(COMMAND ${LINTIAN} --display-info --tag-display-limit 0 --fail-on error,warning ${PACKAGE}
  OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE failed)
message(STATUS "lintian on ${PACKAGE}:\n${report}")
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" complaints "${report}")
if(failed OR complaints)
  message(FATAL_ERROR "lintian finds fault (exit ${failed}):\n${report}${errors}")
endif()
