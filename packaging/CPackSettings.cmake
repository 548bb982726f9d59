# SPDX-License-Identifier: MIT
# `cpack -G DEB` in the build folder (or `make package` from the source folder) makes qm471_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qm471)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "QM471 maintainers <maintainers@qm471.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion program of the QM471 USB data logger")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Watch the live temperature, relative humidity and battery of a QM471 USB
data logger, set up its description, clock, sampling interval, unit and
alarm limits, download its records into a data file and erase its memory.

A chart program draws data files with their statistics and exports them as
CSV, PNG or PDF; a command-line program does the same work from scripts and
timers. An emulated logger stands in for the hardware; the maker's Windows
device library runs under wine. English and French.")
# Library dependencies come from dpkg-shlibdeps (Qt SQL, libpq for COPY); the rest is what Qt loads
# at run time: the platform plugins, and the SQLite driver of the archive every download goes to
# unless the user chooses another (without it each download would end "not archived").
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
# wine runs a maker's Windows device library (64-bit); a 32-bit one needs wine32 from i386.
# What the programs use when it is there: the windows' font metrics, Qt's own French texts, wine
# for a maker's Windows device library, the PostgreSQL driver for an archive a site's PCs share
# (chosen by the user; the SQLite archive needs none of it). xdg-utils only hands Help to a web browser (the manual has
# its own viewer otherwise), and wine32 only serves a 32-bit device library.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-translations-l10n, wine64, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils, wine32")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DropLdconfigScripts.cmake)
include(CPack)
