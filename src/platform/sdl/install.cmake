# The SDL kit's own file in the installed game: the face aliases, read from
# ./fonts of the folder the launcher starts the game in.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/fonts/zanverk-fonts.conf
        DESTINATION ${ZANVERK_INSTALL_DATADIR}/fonts)
