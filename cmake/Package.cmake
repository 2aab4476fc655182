# cpack -G DEB in a build folder makes the Debian package of what install()
# puts in place. Library dependencies come from dpkg-shlibdeps; the fonts the
# text falls back to, libcurl (opened at run time) and the GL driver are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME meadow)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Meadow developers")
set(CPACK_PACKAGE_CONTACT "Meadow developers <meadow@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual game: merge animals on a meadow, jump and bottle-flip challenges")
set(CPACK_PACKAGE_DESCRIPTION "An idle merge world of animals bought, dragged onto their equals and merged into
the next level, earning coins in cycles; a 3D jump challenge against two rivals and a bottle-flip mode through
chains of rooms.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, fonts-dejavu-core, fonts-droid-fallback, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
include(CPack)
