# CPack: `cpack -G DEB` in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr makes zanverk_<version>_<arch>.deb
# (scripts/package-deb.sh does all of it).
set(ZANVERK_MAINTAINER "The Zanverk developers <maintainer@zanverk.invalid>"
    CACHE STRING "Maintainer written into the packages")

set(CPACK_PACKAGE_NAME zanverk)
set(CPACK_PACKAGE_VENDOR "The Zanverk developers")
set(CPACK_PACKAGE_CONTACT ${ZANVERK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bullet-hell shooter against a witch and her nine spells")
set(CPACK_PACKAGE_DESCRIPTION
    "ザンヴェルク is a small single-player bullet-hell game. Pick one of nine\n"
    "spells of the boss witch and survive its bullets long enough to shoot her\n"
    "down: one ship, one life, one boss per game. Keyboard and joypad.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZANVERK_MAINTAINER})
# The libraries come from dpkg-shlibdeps; the faces are found through
# fontconfig at run time, so no linker sees them: name them here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-rocknroll, fonts-ipafont-gothic")

include(CPack)
