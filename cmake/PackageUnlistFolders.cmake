# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS): takes
# the folders named in CPACK_RUK_UNLIST_FOLDERS out of each package's list.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${CPACK_RUK_UNLIST_COMMAND} ${package} ${CPACK_RUK_UNLIST_FOLDERS}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
