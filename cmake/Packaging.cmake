# The help document, installation and the Debian package.

# The help document goes beside the executable in the build tree, so that a
# program run from there finds it.
set(TORPORA_HELP_SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/docs/Torpora Help.rtf")
set(TORPORA_HELP_DOCUMENT "${CMAKE_BINARY_DIR}/Torpora Help.Doc")
add_custom_command(
    OUTPUT ${TORPORA_HELP_DOCUMENT}
    COMMAND ${CMAKE_COMMAND} -E copy ${TORPORA_HELP_SOURCE} ${TORPORA_HELP_DOCUMENT}
    DEPENDS ${TORPORA_HELP_SOURCE}
    COMMENT "Copying the help document"
    VERBATIM)
add_custom_target(torpora_help ALL DEPENDS ${TORPORA_HELP_DOCUMENT})
add_dependencies(Torpora torpora_help)

# The program looks for its help document in ../share/doc/Torpora seen from its
# own directory, so these two places go together.
install(TARGETS Torpora RUNTIME DESTINATION bin)
install(FILES ${TORPORA_HELP_DOCUMENT} DESTINATION share/doc/Torpora)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/torpora.desktop DESTINATION share/applications)
# Suspending on a schedule: the systemd user units and a polkit rule, to copy from.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/ DESTINATION share/doc/Torpora/examples)
get_target_property(TORPORA_PICTURE_DIRECTORY torpora_pictures PICTURE_DIRECTORY)
foreach(size 16 32)
    install(FILES ${TORPORA_PICTURE_DIRECTORY}/torpora-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME torpora.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torpora)
set(CPACK_PACKAGE_VENDOR Ostrelle)
set(CPACK_PACKAGE_CONTACT "Ostrelle <torpora@ostrelle.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "power-saving utility that suspends a laptop after a countdown")
set(CPACK_PACKAGE_DESCRIPTION [=[
Torpora reads the power status, lets you choose for mains and for battery
power whether suspending is allowed, to RAM or to disk, and whether running
applications are asked first, then suspends after a countdown that can be
cancelled. It refuses when it sees a DOS emulator, a virtual machine or
file-sharing traffic. Started as Torpora /run it does the same unattended.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ostrelle.example/torpora/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Power status, suspending, and opening the help and the maker's addresses.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "upower, systemd, xdg-utils")
include(CPack)
