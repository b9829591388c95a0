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
# The same guide as a web page, for systems with a browser and nothing that
# opens the document.
set(TORPORA_HELP_PAGE "${CMAKE_BINARY_DIR}/Torpora Help.html")
add_custom_command(
    OUTPUT ${TORPORA_HELP_PAGE}
    COMMAND torpora_tools_helpgen ${TORPORA_HELP_SOURCE} ${TORPORA_HELP_PAGE}
    DEPENDS ${TORPORA_HELP_SOURCE} torpora_tools_helpgen
    COMMENT "Writing the help page"
    VERBATIM)
add_custom_target(torpora_help ALL DEPENDS ${TORPORA_HELP_DOCUMENT} ${TORPORA_HELP_PAGE})
add_dependencies(Torpora torpora_help)

# The lowercase command, a link, so that the program still goes by its own name
# (and keeps its settings file) when started through it.
set(TORPORA_LOWERCASE_LINK ${CMAKE_BINARY_DIR}/torpora)
add_custom_command(
    OUTPUT ${TORPORA_LOWERCASE_LINK}
    COMMAND ${CMAKE_COMMAND} -E create_symlink Torpora ${TORPORA_LOWERCASE_LINK}
    COMMENT "Linking torpora to Torpora"
    VERBATIM)

# The manual page and the Debian changelog, compressed as Debian wants them:
# at the highest level and without a time stamp.
set(TORPORA_MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/Torpora.1.gz)
set(TORPORA_MAN_LINK ${CMAKE_BINARY_DIR}/packaging/torpora.1.gz)
set(TORPORA_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
foreach(pair "docs/Torpora.1;${TORPORA_MAN_PAGE}" "packaging/changelog;${TORPORA_CHANGELOG}")
    list(GET pair 0 source)
    list(GET pair 1 compressed)
    cmake_path(REMOVE_EXTENSION compressed LAST_ONLY OUTPUT_VARIABLE plain)
    add_custom_command(
        OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${plain}
        COMMAND gzip -9nf ${plain}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
        VERBATIM)
endforeach()
add_custom_command(
    OUTPUT ${TORPORA_MAN_LINK}
    COMMAND ${CMAKE_COMMAND} -E create_symlink Torpora.1.gz ${TORPORA_MAN_LINK}
    DEPENDS ${TORPORA_MAN_PAGE}
    VERBATIM)
add_custom_target(torpora_install_files ALL
    DEPENDS ${TORPORA_LOWERCASE_LINK} ${TORPORA_MAN_PAGE} ${TORPORA_MAN_LINK} ${TORPORA_CHANGELOG})

# The program finds its help document beside itself, else in ../share/torpora
# seen from its own directory, so these two places go together.
install(TARGETS Torpora RUNTIME DESTINATION bin)
install(TARGETS torpora_platform_qt_module LIBRARY DESTINATION ${TORPORA_GUI_MODULE_DIR})
install(FILES ${TORPORA_LOWERCASE_LINK} DESTINATION bin)
install(FILES ${TORPORA_HELP_DOCUMENT} ${TORPORA_HELP_PAGE} DESTINATION share/torpora)
install(FILES ${TORPORA_MAN_PAGE} ${TORPORA_MAN_LINK} DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright ${TORPORA_CHANGELOG} DESTINATION share/doc/torpora)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/torpora.lintian-overrides
        DESTINATION share/lintian/overrides RENAME torpora)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/torpora.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/example.ostrelle.torpora.metainfo.xml DESTINATION share/metainfo)
# Suspending on a schedule: the systemd user units and a polkit rule, to copy from.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/ DESTINATION share/doc/torpora/examples)
get_target_property(TORPORA_PICTURE_DIRECTORY torpora_pictures DRAWN_DIRECTORY)
foreach(size 16 32 48 64 128)
    install(FILES ${TORPORA_PICTURE_DIRECTORY}/torpora-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME torpora.png)
endforeach()
install(FILES ${TORPORA_PICTURE_DIRECTORY}/torpora.svg DESTINATION share/icons/hicolor/scalable/apps)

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
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ostrelle.example/torpora/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The attention request on Wayland reaches Qt's native interface through a
# private header, whose layout only the Qt it was built with keeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-base-abi (= ${Qt6_VERSION})")
# Power status; suspending (logind, from systemd or elogind); opening the help
# and the maker's addresses; the font the dialogs are laid out for; the text
# agent that asks for a password on a terminal. Wayland without Xwayland only
# matters in a Wayland session, whose Xwayland serves as well, and brings Qt
# Quick and more along: suggested only.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "upower, default-logind | logind, xdg-utils, fonts-liberation2, polkitd")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
# Stripped as Debian strips, in the staging tree, just before it is packed.
set(CPACK_TORPORA_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripStagedProgram.cmake)
include(CPack)
