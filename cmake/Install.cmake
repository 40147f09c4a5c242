# Install rules: every deliverable into one prefix (default /opt/ruk-native),
# laid out as the programs expect to find each other when installed:
#
#   launcher/            console, jvmspecs/Verify.jar, lib/validator.jar,
#                        examples/ (a sample .ruk and a systemd unit)
#   pdfworker/           pdfconvert, started in this folder
#   Folvane/ParchexDirStructure/Parchex/
#                        VarnoQDL.so and its browser guard, found by the worker
#                        at ../Folvane/... from its working folder
#   jni/                 libprocstart64.so, libfolderpick64.so, its dialog
#                        helper beside it, jni_helpers.jar
#   lib/ include/ share/ksv/
#                        libksv.so, its headers, IDL and the CMake and
#                        pkg-config files for host projects
#   bin/                 ksv-manager, the development manager
#
# Binaries link only system libraries, so they are installed without a RUNPATH.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/ruk-native CACHE PATH "Where the deliverables are installed" FORCE)
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(UseJava)

# Every rule below belongs to the component "runtime", the one the Debian
# package is made of.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME runtime)

# The launcher, with what it runs and a sample to copy.
install(TARGETS console RUNTIME DESTINATION launcher)
install_jar(Verify DESTINATION launcher/jvmspecs)
install_jar(validator DESTINATION launcher/lib)
install(FILES packaging/app.ruk DESTINATION launcher/examples)
install(FILES launcher/service/example.service DESTINATION launcher/examples
        RENAME app.service)

# The PDF worker and its library, at the library's relative place.
install(TARGETS pdfconvert RUNTIME DESTINATION pdfworker)
install(TARGETS VarnoQDL qdl-browser-guard DESTINATION Folvane/ParchexDirStructure/Parchex)

# The JNI libraries, the dialog helper beside its library, and their classes.
install(TARGETS procstart64 folderpick64 folderpick64-dialog DESTINATION jni)
install_jar(jni_helpers DESTINATION jni)

# The service library for host projects: find_package(ksv) gives ksv::ksv and
# ksv_compile_idl(); pkg-config gives the same flags (module ksv).
set(KSV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ksv)
set(KSV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/ksv)
set(KSV_INSTALL_IDLDIR ${KSV_INSTALL_DATADIR}/idl)
get_directory_property(ksv_generated DIRECTORY service DEFINITION KSV_GENERATED_DIR)
install(TARGETS ksv EXPORT ksvTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY service/include/ksv DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${ksv_generated}/ControlAgent.hh ${ksv_generated}/Manager.hh
              ${ksv_generated}/DataManager.hh
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ksv/idl)
install(DIRECTORY service/idl/ DESTINATION ${KSV_INSTALL_IDLDIR} FILES_MATCHING PATTERN "*.idl")
# The pre-initialisation every host compiles in (ksv::ksv adds it as a source),
# with the header it includes at the same relative place.
install(FILES service/preinit/standard_descriptors.cc DESTINATION ${KSV_INSTALL_DATADIR}/preinit)
install(FILES service/standard_descriptors.h DESTINATION ${KSV_INSTALL_DATADIR})
install(EXPORT ksvTargets NAMESPACE ksv:: DESTINATION ${KSV_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/ksvConfig.cmake.in ${CMAKE_BINARY_DIR}/packaging/ksvConfig.cmake
    INSTALL_DESTINATION ${KSV_INSTALL_CMAKEDIR}
    PATH_VARS KSV_INSTALL_IDLDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/ksvConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ksvConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/ksvConfigVersion.cmake
              service/cmake/KsvCompileIdl.cmake
        DESTINATION ${KSV_INSTALL_CMAKEDIR})
configure_file(cmake/ksv.pc.in ${CMAKE_BINARY_DIR}/packaging/ksv.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ksv.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The development manager: starts a service and drives it, for trying a host
# service without the product's Java manager.
install(TARGETS ksv-manager RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
