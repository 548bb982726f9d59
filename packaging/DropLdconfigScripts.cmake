# SPDX-License-Identifier: MIT
# CPack gives a package postinst and postrm scripts that run ldconfig whenever it holds a shared
# library under /usr/lib. Ours live in /usr/lib/qm471, loaded by path, private to the programs: they
# need no linker cache, so the package is rebuilt without those two scripts.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(folder ${deb} DIRECTORY)
  set(tree ${folder}/without-ldconfig)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz --build ${tree} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
