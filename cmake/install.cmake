# Installs the game in the layout of a Linux desktop game:
#
#   bin/zanverk                          launcher: cds to share/zanverk, runs the game
#   lib/zanverk/zanverk                  the game itself, kept off PATH
#   share/zanverk/dat/                   the generated pictures, sounds and music
#   share/zanverk/fonts/                 the SDL kit's face aliases (it reads ./fonts)
#   share/applications/zanverk.desktop
#   share/icons/hicolor/<n>x<n>/apps/zanverk.png
#   share/metainfo/io.github.zanverk.zanverk.metainfo.xml
#   share/man/man6/zanverk.6.gz
#   share/lintian/overrides/zanverk      what lintian is told, with the reasons
#   share/doc/zanverk/                   LICENSE, LICENSE.maths, and what Debian
#                                        asks of a package: copyright, changelog.gz
#
# The game reads ./dat and ./fonts from the folder it runs in, so it must not
# be started bare: the launcher is what goes on PATH and in the menu. A kit
# with files of its own installs them from src/platform/NAME/install.cmake.
include(GNUInstallDirs)
# lib/zanverk rather than libexec: it is the private folder of the game as a
# whole (a binary that is only ever started by our own launcher), the place
# Debian and most distributions keep such programs, and it does not pick up
# the multiarch triplet that CMAKE_INSTALL_LIBDIR adds on Debian.
set(ZANVERK_INSTALL_PROGRAMDIR lib/zanverk CACHE STRING "Folder of the game's binary, under the prefix")
set(ZANVERK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/zanverk)

# The launcher finds everything relative to its own resolved path, so the
# installed tree can be moved or installed under any prefix.
file(RELATIVE_PATH ZANVERK_BIN_TO_DATA /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${ZANVERK_INSTALL_DATADIR})
file(RELATIVE_PATH ZANVERK_BIN_TO_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${ZANVERK_INSTALL_PROGRAMDIR})
configure_file(${CMAKE_SOURCE_DIR}/packaging/zanverk.sh.in ${CMAKE_BINARY_DIR}/packaging/zanverk
               @ONLY)

install(TARGETS zanverk RUNTIME DESTINATION ${ZANVERK_INSTALL_PROGRAMDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/zanverk DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/dat DESTINATION ${ZANVERK_INSTALL_DATADIR}
        PATTERN .assetgen-stamp EXCLUDE)
include(${CMAKE_SOURCE_DIR}/src/platform/${ZANVERK_PLATFORM}/install.cmake OPTIONAL)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zanverk.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        PATTERN .assetgen-stamp EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.zanverk.zanverk.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog go in compressed, as Debian's policy has
# them: gzip -9n, without a name or a time that would change the
# bytes from one build to the next.
set(ZANVERK_GZIPPED ${CMAKE_BINARY_DIR}/packaging/zanverk.6.gz
                    ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${ZANVERK_GZIPPED}
  COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${CMAKE_SOURCE_DIR}/packaging/zanverk.6
          ${CMAKE_BINARY_DIR}/packaging/zanverk.6.gz
  COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${CMAKE_SOURCE_DIR}/packaging/changelog
          ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/zanverk.6 ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(zanverk_packaging ALL DEPENDS ${ZANVERK_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/zanverk.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian is told of the package, with the reasons.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME zanverk)
# The game's licence, and the notice of the sines and cosines built into it
# (src/platform/maths), which must go wherever the game goes.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/src/platform/maths/COPYRIGHT DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME LICENSE.maths)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
