# Loads a plug-in library on Debian 11's C library under the emulator and
# checks that it renders exactly what it renders on the build machine's own C
# library, and that failed allocations while it opens an instance still end
# in a null result without leaks there.
#
# cmake -DFETCH=fetch-old-libc.sh -DARCH=armhf -DWORK=folder -DCC=compiler
#       -DTRIPLET=arm-linux-gnueabihf -DQEMU=qemu-arm -DOWN_PREFIX=/usr/arm-linux-gnueabihf
#       -DHOST_SOURCE=OldLibcHost.c -DLIBRARY=Grumwell.so -P RunOnOldLibc.cmake

function(run out_var)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command} failed (${failed}):\n${output}${errors}")
  endif()
  set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

run(ignored bash ${FETCH} ${ARCH} ${WORK})
set(root ${WORK}/root)
file(STRINGS ${WORK}/version old_version LIMIT_COUNT 1)

# Built against the old library's headers and files only: the cross
# compiler's own C library would otherwise come first in both searches.
run(compiler_headers ${CC} -print-file-name=include)
string(STRIP "${compiler_headers}" compiler_headers)
set(host ${WORK}/old-libc-host)
run(ignored ${CC} -nostdinc -isystem ${compiler_headers}
  -isystem ${root}/usr/include/${TRIPLET} -isystem ${root}/usr/include
  --sysroot=${root} -B ${root}/usr/lib/${TRIPLET}/
  -O2 -Wall -Wextra -Werror -ffp-contract=off -Wl,--export-dynamic
  ${HOST_SOURCE} -o ${host} -ldl)

# The host names the C library it runs on: the old one, then the machine's own.
run(old_output ${QEMU} -L ${root} ${host} render ${LIBRARY} ${WORK}/render-old.f32)
run(own_output ${QEMU} -L ${OWN_PREFIX} ${host} render ${LIBRARY} ${WORK}/render-own.f32)
if(NOT old_output MATCHES "^C library ${old_version}\n")
  message(FATAL_ERROR "the render did not run on C library ${old_version}:\n${old_output}")
endif()
if(own_output MATCHES "^C library ${old_version}\n" OR NOT own_output MATCHES "^C library ")
  message(FATAL_ERROR "the reference render did not run on the machine's own C library:\n${own_output}")
endif()
message(STATUS "${old_output}${own_output}")

file(SIZE ${WORK}/render-old.f32 old_size)
file(SHA256 ${WORK}/render-old.f32 old_hash)
file(SHA256 ${WORK}/render-own.f32 own_hash)
if(old_size EQUAL 0 OR NOT old_hash STREQUAL own_hash)
  message(FATAL_ERROR "the render on C library ${old_version} differs from the one on the machine's own")
endif()

run(failures ${QEMU} -L ${root} ${host} allocation-failures ${LIBRARY})
message(STATUS "${failures}")
