# Included by cpack (CPACK_PROJECT_CONFIG_FILE, written by Package.cmake with
# the paths of the built binaries): the package's Depends and Recommends from
# the libraries the binaries link, as dpkg-shlibdeps names their packages.
# CPack's own scan puts every binary's libraries into Depends; here the folder
# dialog's helper, the one program that needs GTK, has its libraries
# recommended instead, so that a server does not get a desktop stack.
#
# Set before: RUK_REQUIRED_BINARIES, RUK_DIALOG_BINARIES, RUK_DEPENDS and
# RUK_RECOMMENDS (what comes on top of the libraries), RUK_SHLIBDEPS_DIR.

# The shlibs:Depends value dpkg-shlibdeps gives for `binaries`.
function(ruk_shlibdeps out binaries)
  # dpkg-shlibdeps reads the package's architecture from a control file.
  file(MAKE_DIRECTORY ${RUK_SHLIBDEPS_DIR}/debian)
  file(WRITE ${RUK_SHLIBDEPS_DIR}/debian/control "Source: ruk-native\n\nPackage: ruk-native\nArchitecture: any\n")
  execute_process(COMMAND dpkg-shlibdeps -O --ignore-missing-info ${binaries}
                  WORKING_DIRECTORY ${RUK_SHLIBDEPS_DIR}
                  OUTPUT_VARIABLE found ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps failed on ${binaries}:\n${errors}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
  string(STRIP "${found}" found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# `list_text` (", "-separated) without the entries whose package is named in
# `other_text`.
function(ruk_without_packages out list_text other_text)
  string(REPLACE ", " ";" entries "${list_text}")
  string(REGEX MATCHALL "(^|, )[a-z0-9.+-]+" named "${other_text}")
  list(TRANSFORM named REPLACE "^, " "")
  set(kept "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^[a-z0-9.+-]+" name "${entry}")
    # list(FIND): cpack reads this file without the project's policies.
    list(FIND named "${name}" at)
    if(at EQUAL -1)
      list(APPEND kept "${entry}")
    endif()
  endforeach()
  list(JOIN kept ", " kept)
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

ruk_shlibdeps(required "${RUK_REQUIRED_BINARIES}")
ruk_shlibdeps(dialog "${RUK_DIALOG_BINARIES}")
ruk_without_packages(dialog "${dialog}" "${required}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${RUK_DEPENDS}, ${required}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${RUK_RECOMMENDS}")
if(dialog)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", ${dialog}")
endif()
