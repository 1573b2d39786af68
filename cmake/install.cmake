# The library is the program's own, so it gets a folder off the system's path. The program finds it from where it lies
# itself, under any prefix and after a move.
set(library_folder ${CMAKE_INSTALL_LIBDIR}/orvenzo)
file(RELATIVE_PATH way_to_library ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/orvenzo)

set_target_properties(zuvrak PROPERTIES
    INSTALL_RPATH $ORIGIN/${way_to_library}
    INSTALL_RPATH_USE_LINK_PATH ON
    # Otherwise the built program's path is padded with empty entries, each of which means the working directory.
    BUILD_WITH_INSTALL_RPATH ON
)

install(TARGETS zuvrak RUNTIME)
install(TARGETS xprec LIBRARY DESTINATION ${library_folder})
