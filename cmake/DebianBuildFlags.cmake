# Debian's compiler and linker flags for a build that goes into a package:
# fortified calls, stack protector, and full RELRO with immediate binding.
# Sanitizer and fuzz builds keep their own instrumentation instead.
set(TORPORA_DEBIAN_BUILD_FLAGS_APPLIED OFF)
if(TORPORA_DEBIAN_BUILD_FLAGS AND NOT TORPORA_SANITIZE AND NOT TORPORA_FUZZ)
    find_program(TORPORA_DPKG_BUILDFLAGS dpkg-buildflags)
    if(TORPORA_DPKG_BUILDFLAGS)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                        ${TORPORA_DPKG_BUILDFLAGS} --get ${kind}
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE TORPORA_${kind}
                OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
        string(APPEND CMAKE_CXX_FLAGS " ${TORPORA_CPPFLAGS} ${TORPORA_CXXFLAGS}")
        string(APPEND CMAKE_EXE_LINKER_FLAGS " ${TORPORA_LDFLAGS}")
        string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${TORPORA_LDFLAGS}")
        string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${TORPORA_LDFLAGS}")
        set(TORPORA_DEBIAN_BUILD_FLAGS_APPLIED ON)
    else()
        message(STATUS "dpkg-buildflags not found: building without Debian's hardening flags")
    endif()
endif()
