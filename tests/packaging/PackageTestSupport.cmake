# What the package tests share: running a tool, comparing a result.
cmake_policy(VERSION 3.25)

# Runs a command and fails the test with its output when it fails.
function(run out_var)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command} failed:\n${output}${errors}")
  endif()
  set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

function(expect what actual expected)
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "${what}: got \"${actual}\", expected \"${expected}\"")
  endif()
endfunction()

# A control field of a package file, as dpkg reads it.
function(control_field out_var package field)
  run(value dpkg-deb --field ${package} ${field})
  string(STRIP "${value}" value)
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()
