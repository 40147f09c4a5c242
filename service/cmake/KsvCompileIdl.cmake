# ksv_compile_idl(<out-var> OUTPUT_DIR <dir> IDL <files...> [INCLUDES <dirs...>])
# Runs omniidl's C++ back end on each file (one at a time, as it requires) and
# sets <out-var> to the generated SK.cc sources; the headers (<name>.hh) go to
# the same folder. The IDL of the service interfaces (KSV_IDL_DIR) is on the
# include path, so a host's IDL may include "Manager.idl" and the others.
#
# Used by this project's own build and, installed, by host projects through
# find_package(ksv): whoever includes this file sets OMNIIDL and KSV_IDL_DIR
# first. The IDL folder is kept globally, for calls from any folder.
set_property(GLOBAL PROPERTY KSV_IDL_DIR ${KSV_IDL_DIR})

function(ksv_compile_idl out_var)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "IDL;INCLUDES" ${ARGN})
  if(NOT OMNIIDL)
    message(FATAL_ERROR "ksv_compile_idl: omniidl, the ORB's IDL compiler, is not installed (Debian: omniidl)")
  endif()
  file(MAKE_DIRECTORY ${ARG_OUTPUT_DIR})
  get_property(idl_dir GLOBAL PROPERTY KSV_IDL_DIR)
  set(include_flags -I${idl_dir})
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND include_flags -I${dir})
  endforeach()
  set(sources "")
  foreach(idl IN LISTS ARG_IDL)
    get_filename_component(idl_abs ${idl} ABSOLUTE)
    get_filename_component(base ${idl} NAME_WE)
    set(hh ${ARG_OUTPUT_DIR}/${base}.hh)
    set(sk ${ARG_OUTPUT_DIR}/${base}SK.cc)
    add_custom_command(
        OUTPUT ${hh} ${sk}
        COMMAND ${OMNIIDL} -bcxx ${include_flags} -C${ARG_OUTPUT_DIR} ${idl_abs}
        MAIN_DEPENDENCY ${idl_abs}
        DEPENDS ${ARG_IDL}
        COMMENT "omniidl ${base}.idl"
        VERBATIM)
    list(APPEND sources ${sk})
  endforeach()
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
