# Loads the VST 2.4 library and the CLAP file on Debian 11's C library under
# the emulator and checks that each renders exactly what it renders on the
# build machine's own C library (and the two the same), and that failed
# allocations while either opens an instance still end in a refused instance
# without leaks there.
#
# cmake -DFETCH=fetch-old-libc.sh -DARCH=armhf -DWORK=folder -DCC=compiler
#       -DTRIPLET=arm-linux-gnueabihf -DQEMU=qemu-arm -DOWN_PREFIX=/usr/arm-linux-gnueabihf
#       -DHOST_SOURCE=OldLibcHost.c -DLIBRARY=Grumwell.so -DCLAP_FILE=Grumwell.clap
#       -P RunOnOldLibc.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../support/RunCommand.cmake)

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
function(render format file output_var)
  run(old_output ${QEMU} -L ${root} ${host} render ${format} ${file} ${WORK}/${format}-old.f32)
  run(own_output ${QEMU} -L ${OWN_PREFIX} ${host} render ${format} ${file} ${WORK}/${format}-own.f32)
  if(NOT old_output MATCHES "^C library ${old_version}\n")
    message(FATAL_ERROR "the ${format} render did not run on C library ${old_version}:\n${old_output}")
  endif()
  if(own_output MATCHES "^C library ${old_version}\n" OR NOT own_output MATCHES "^C library ")
    message(FATAL_ERROR "the reference ${format} render did not run on the machine's own C library:\n${own_output}")
  endif()
  message(STATUS "${format}, old C library:\n${old_output}${format}, the machine's own:\n${own_output}")
  file(SIZE ${WORK}/${format}-old.f32 old_size)
  file(SHA256 ${WORK}/${format}-old.f32 old_hash)
  file(SHA256 ${WORK}/${format}-own.f32 own_hash)
  if(old_size EQUAL 0 OR NOT old_hash STREQUAL own_hash)
    message(FATAL_ERROR "the ${format} render on C library ${old_version} differs from the one on the machine's own")
  endif()
  set(${output_var} ${own_hash} PARENT_SCOPE)
endfunction()

set(file_vst ${LIBRARY})
set(file_clap ${CLAP_FILE})
foreach(format vst clap)
  render(${format} ${file_${format}} ${format}_hash)
endforeach()
# Both files hold the same effect, and the host plays the same programs
# through both in the same way.
if(NOT clap_hash STREQUAL vst_hash)
  message(FATAL_ERROR "the CLAP file renders the factory programs differently from the VST 2.4 library")
endif()

foreach(format vst clap)
  run(failures ${QEMU} -L ${root} ${host} allocation-failures ${format} ${file_${format}})
  message(STATUS "${format}: ${failures}")
endforeach()
