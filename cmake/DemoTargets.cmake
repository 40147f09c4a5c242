# demo_deps: exactly what scripts/demo and its pieces in scripts/demo.d run, so
# that `make demo` builds those and not every test and benchmark. A piece that
# starts another program adds it here.
set(ruk_demo_programs
    console                       # 10-launcher, 15-jvm-search, service mode
    launch_demo                   # the Java program the launcher starts
    provision_pack_runtime        # 17-vm-pack: the runtime it serves as a VM pack
    ksv-manager ksv-sample        # 20-ksv
    pdfconvert VarnoQDL           # 30-pdfconvert (VarnoQDL brings its browser guard)
    procstart64 folderpick64      # 40-jni (folderpick64 brings its dialog helper)
    jni_helpers jni_demo)
set(ruk_demo_targets "")
foreach(target IN LISTS ruk_demo_programs)
  if(TARGET ${target})
    list(APPEND ruk_demo_targets ${target})
  endif()
endforeach()
add_custom_target(demo_deps DEPENDS ${ruk_demo_targets})
