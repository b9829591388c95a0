# Run by CPack before it packs: strips the staged executable and its window
# module of their symbols, debugging information and the compiler's notes, as
# dh_strip does. The executable keeps the symbols it exports to the module.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/Torpora"
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/libtorpora-gui.so")
list(LENGTH programs staged)
if(NOT staged EQUAL 2)
    message(FATAL_ERROR "no staged bin/Torpora and libtorpora-gui.so under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
    execute_process(
        COMMAND ${CPACK_TORPORA_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded ${program}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
