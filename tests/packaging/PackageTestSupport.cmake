# What the package tests share: running a tool, comparing a result.
cmake_policy(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../support/RunCommand.cmake)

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
