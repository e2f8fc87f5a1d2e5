# `cpack` in the build folder makes a Debian package of what cmake/install.cmake
# installs, with its dependencies read off the executable's shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME offroad)
set(CPACK_PACKAGE_VENDOR "offroad developers")
set(CPACK_PACKAGE_CONTACT "offroad developers <offroad@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D off-road driving game")
set(CPACK_PACKAGE_DESCRIPTION
    "Drive against the countdown through checkpoints, collectibles, time bonuses and hazards, in three environments, with vehicles bought in the garage.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY offroad)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The renderer loads the GL driver at run time, which no link-time dependency names.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
