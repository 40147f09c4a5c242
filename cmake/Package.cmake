# The Debian package of the installed tree (`make package`, or `cpack` in the
# build folder): everything install() puts under /opt/ruk-native, plus the
# changelog and copyright file Debian expects and the package's lintian
# overrides. The version is the project's.
set(ruk_package ruk-native)

set(RUK_PACKAGE_MAINTAINER "Ruk native maintainers <ruk-native@example.com>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")

# Debian's files live outside the prefix: a component of their own that only
# the package installs, so that `cmake --install` never writes to /usr.
set(ruk_docdir ${CMAKE_BINARY_DIR}/packaging/doc)
configure_file(packaging/debian/changelog.in ${ruk_docdir}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${ruk_docdir}/changelog
                OUTPUT_FILE ${ruk_docdir}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${ruk_docdir}/changelog.gz packaging/debian/copyright
        DESTINATION /usr/share/doc/${ruk_package}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/debian/lintian-overrides
        DESTINATION /usr/share/lintian/overrides RENAME ${ruk_package}
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ruk_package})
set(CPACK_PACKAGE_VENDOR "Ruk native maintainers")
set(CPACK_PACKAGE_CONTACT ${RUK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "native components of the product's Java servers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The launcher that finds or fetches a Java VM and starts the application\n\
(also as a systemd service), libksv.so that makes a native process a CORBA\n\
service driven by a Java manager (with headers, IDL, CMake and pkg-config\n\
files and a development manager), the HTML-to-PDF worker pdfconvert with its\n\
PDF library, and two JNI libraries, all under /opt/ruk-native.")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/ruk-native)
set(CPACK_STRIP_FILES ON)

# One package holding both components.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME ${ruk_package})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# Depends: the libraries the binaries link, and what the deliverables start:
# the PDF library drives a headless Chromium and hands it fonts through
# fontconfig. Recommends: what only some uses need, and apt installs unless
# told not to. A Java VM is what the launcher and the JNI libraries are for,
# but the launcher can fetch one; fetching, checking and unpacking a VM pack
# loads libcurl, libcrypto and minizip at that moment only, so no binary links
# them; the folder dialog's helper needs GTK, which a server does without (the
# dialog then answers as if cancelled and says what is missing); the Noto
# fonts for the world's scripts and colour emoji, without which the PDF worker
# prints Chinese, Japanese, Korean, Indic and most other text and emoji as
# boxes (fontconfig comes with DejaVu only). The libraries
# are read when cpack runs (cmake/PackageDepends.cmake), from these binaries.
# Building a host service needs the ORB's headers and IDL compiler.
set(ruk_required_binaries console pdfconvert VarnoQDL qdl-browser-guard procstart64 folderpick64 ksv
    ksv-manager)
list(TRANSFORM ruk_required_binaries REPLACE "(.+)" "$<TARGET_FILE:\\1>")
string(JOIN ", " ruk_recommends "default-jre-headless | java-runtime-headless" libcurl4 libssl3
       libminizip1 fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/CPackDepends.cmake CONTENT
"set(RUK_REQUIRED_BINARIES \"${ruk_required_binaries}\")
set(RUK_DIALOG_BINARIES \"$<TARGET_FILE:folderpick64-dialog>\")
set(RUK_DEPENDS \"chromium-headless-shell | chromium, fontconfig\")
set(RUK_RECOMMENDS \"${ruk_recommends}\")
set(RUK_SHLIBDEPS_DIR \"${CMAKE_BINARY_DIR}/packaging/shlibdeps\")
include(\"${PROJECT_SOURCE_DIR}/cmake/PackageDepends.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/CPackDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libomniorb4-dev, omniidl, cmake, pkg-config")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The package lists /opt/ruk-native and below, never /opt: dpkg would take it
# for the package's own folder and remove it with the package when empty.
set(CPACK_RUK_UNLIST_FOLDERS ./opt/)
set(CPACK_RUK_UNLIST_COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/debian/unlist_folders.py)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageUnlistFolders.cmake)

include(CPack)
