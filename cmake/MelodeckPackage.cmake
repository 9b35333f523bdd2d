# The Debian package (cpack -G DEB in a build folder): the program, the local
# music service and the account tool with the desktop entry, the AppStream
# description and the icons, as `cmake --install` places them under /usr.
# The package's dependencies are read from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME melodeck)
set(CPACK_PACKAGE_VENDOR "Melodeck")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Music player for a music-library service")
set(CPACK_PACKAGE_INSTALL_DIRECTORY melodeck)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Melodeck developers <melodeck@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The window and the sound card are opened at run time (dlopen), so
# dpkg-shlibdeps cannot see them; fonts are data.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libcurl4, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, dbus-user-session")
include(CPack)
