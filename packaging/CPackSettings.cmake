# The Debian package, built by scripts/package.sh: build/omro_2.31-1_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME omro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Omro developers")
set(CPACK_PACKAGE_CONTACT "The Omro developers <omro@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mapping editor for ZentrolaPro X/XS surfaces, Vexlar firmware updater")
set(CPACK_PACKAGE_DESCRIPTION
"Omro edits the MIDI mappings of the ZentrolaPro X and XS, USB MIDI control
surfaces for digital audio workstations: pick a control mode, see and change
the MIDI message of each control on a picture of the surface, keep mappings
in files and send them into the surface. It also upgrades the firmware of the
surface and of the other MIDI products of the Vexlar range.
.
The package holds the editor (omro) and its command-line twin (omro-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${OMRO_MAKER_WEBSITE}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X libraries are opened at run time by the window layer, so the linker's list does not name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2")
# Either program gives the native file dialogs; without them the editor shows its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity | kdialog")

# The Debian changelog and lintian's overrides belong to the package only, not to a plain `cmake --install`.
configure_file(${CMAKE_CURRENT_LIST_DIR}/install-debian-files.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/install-debian-files.cmake @ONLY)
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/install-debian-files.cmake)

include(CPack)
