# Run by CPack before it packs: strips the staged executable of its symbols,
# debugging information and the compiler's notes, as dh_strip does.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/Torpora")
if(NOT programs)
    message(FATAL_ERROR "no staged bin/Torpora under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
    execute_process(
        COMMAND ${CPACK_TORPORA_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded ${program}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
