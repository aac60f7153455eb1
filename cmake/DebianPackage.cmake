# The .deb, made by CPack from the install rules (scripts/package runs it): the package holds
# exactly what `cmake --install` installs under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvex-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Orvex Setup developers <developers@orvex.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set up, test and update the Orvex controller")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; Qt's SVG icon engine is a plugin,
# which no program links, yet the window icon needs it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gtkwave")
set(CPACK_PACKAGE_DESCRIPTION
  "Orvex Setup reads the identity of the Orvex controller, a board attached to
the PC through the parallel (LPT) port, runs its ten hardware tests, writes
new firmware into it, and chooses the port and transfer mode (BiDir or EPP).

The package holds the desktop program orvex-setup (Qt 6), the command line
orvex for scripts and test lines (JSON and JUnit reports), and orvex-board,
a virtual board served over a socket. A built-in virtual board lets every
command be tried without hardware.

The port is reached through ppdev (group lp) or direct I/O; the package loads
the parport_pc and ppdev modules at boot.")
# Control files and folders with Debian's modes, whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
