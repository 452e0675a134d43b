# Installs the package over one of its former name as a user would, with a
# plain `dpkg --install`: the former package must go, with every file of its
# own, and each installed file must be the new package's. The former package
# is made here: the same plug-in paths with other bytes, and a file the new
# package does not ship. dpkg works on a throw-away root and database inside
# WORK, so the machine's own packages are never touched.
#
# cmake -DPACKAGE=grumwell_1.0.1-1_armhf.deb -DARCHITECTURE=armhf
#       -DFORMER_PACKAGE=grumwell-vst -DFORMER_VERSION=1.0.1 -DWORK=folder
#       -P ReplaceFormerPackage.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTestSupport.cmake)

file(REMOVE_RECURSE ${WORK})
set(root ${WORK}/root)
set(database ${WORK}/dpkg)
file(MAKE_DIRECTORY ${root} ${database}/info ${database}/updates)
file(TOUCH ${database}/status)
# The throw-away database holds no C library: the libc6 dependency is the
# one relation this test does not exercise.
set(dpkg dpkg --instdir=${root} --admindir=${database} --log=${WORK}/dpkg.log --force-not-root)
run(native_architecture dpkg --print-architecture)
string(STRIP "${native_architecture}" native_architecture)
if(NOT ARCHITECTURE STREQUAL native_architecture)
  run(ignored ${dpkg} --add-architecture ${ARCHITECTURE})
endif()

run(ignored dpkg-deb --extract ${PACKAGE} ${WORK}/new)
file(GLOB_RECURSE new_files LIST_DIRECTORIES false RELATIVE ${WORK}/new ${WORK}/new/*)
list(SORT new_files)

set(former ${WORK}/former)
foreach(file IN LISTS new_files)
  if(NOT file MATCHES "^usr/share/doc/")
    file(WRITE ${former}/${file} "${FORMER_PACKAGE} ${FORMER_VERSION}: ${file}\n")
  endif()
endforeach()
set(former_only usr/share/doc/${FORMER_PACKAGE}/copyright)
file(WRITE ${former}/${former_only} "${FORMER_PACKAGE}\n")
file(WRITE ${former}/DEBIAN/control
  "Package: ${FORMER_PACKAGE}\n"
  "Version: ${FORMER_VERSION}\n"
  "Architecture: ${ARCHITECTURE}\n"
  "Maintainer: mirovaset\n"
  "Description: the plug-in under its former package name\n")
run(ignored dpkg-deb --root-owner-group --build ${former} ${WORK}/former.deb)

function(installed_packages out_var)
  run(listing dpkg-query --admindir=${database} --show --showformat=\${Package}:\${db:Status-Status}\\n)
  string(REGEX MATCHALL "[^\n]+" listing "${listing}")
  # A removed package may stay listed as not installed.
  list(FILTER listing EXCLUDE REGEX ":not-installed$")
  list(SORT listing)
  set(${out_var} "${listing}" PARENT_SCOPE)
endfunction()

run(ignored ${dpkg} --install ${WORK}/former.deb)
installed_packages(before)
expect("installed before" "${before}" "${FORMER_PACKAGE}:installed")
if(NOT EXISTS ${root}/${former_only})
  message(FATAL_ERROR "${FORMER_PACKAGE} was not unpacked")
endif()

control_field(name ${PACKAGE} Package)
run(ignored ${dpkg} --ignore-depends=libc6:${ARCHITECTURE} --install ${PACKAGE})
installed_packages(after)
expect("installed after" "${after}" "${name}:installed")

# Nothing but the new package's files, with its bytes: the file only the
# former package held went with it.
file(GLOB_RECURSE installed_files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
list(SORT installed_files)
expect("installed files" "${installed_files}" "${new_files}")
foreach(file IN LISTS installed_files)
  file(SHA256 ${root}/${file} installed_hash)
  file(SHA256 ${WORK}/new/${file} new_hash)
  if(NOT installed_hash STREQUAL new_hash)
    message(SEND_ERROR "/${file} is not the file of ${name}")
  endif()
endforeach()
# dpkg's own record agrees: the package's md5sums match what is on disk.
run(verify ${dpkg} --verify ${name})
expect("dpkg --verify ${name}" "${verify}" "")
