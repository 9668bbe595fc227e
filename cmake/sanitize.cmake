# QV_SANITIZE: a comma list of sanitizers built into every target, e.g. "address,undefined" or
# "thread". Off by default; such a build goes in its own folder (README, "Sanitizers").
set(QV_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined or thread); empty for none")

if(QV_SANITIZE)
  # A report fails the run: undefined behaviour stops like a memory fault does.
  set(qv_sanitize_flags -fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer)
  if(QV_SANITIZE MATCHES "undefined")
    list(APPEND qv_sanitize_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${qv_sanitize_flags})
  add_link_options(-fsanitize=${QV_SANITIZE})
  # The options every run of this build takes, built into each program (tests, the program, the
  # tools), so that a run by hand reports as the suite does; an ASAN_OPTIONS given adds to them.
  # Qt WebEngine frees some of its objects with a size other than the one they were made with when a
  # page goes (Qt's own; an address sanitizer's suppression file cannot name that kind of report).
  set(QV_SANITIZE_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tools/sanitize)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/qv_sanitize_options.cpp CONTENT
"// The sanitizers' options of this build (cmake/sanitize.cmake).
extern \"C\" const char* __asan_default_options() {
  return \"detect_leaks=0:new_delete_type_mismatch=0:halt_on_error=1:suppressions=${QV_SANITIZE_SUPPRESSIONS}/asan.supp\";
}
extern \"C\" const char* __ubsan_default_options() {
  return \"print_stacktrace=1:halt_on_error=1:suppressions=${QV_SANITIZE_SUPPRESSIONS}/ubsan.supp\";
}
extern \"C\" const char* __tsan_default_options() {
  return \"second_deadlock_stack=1:suppressions=${QV_SANITIZE_SUPPRESSIONS}/tsan.supp\";
}
")
  add_library(qv_sanitize_options OBJECT ${CMAKE_BINARY_DIR}/generated/qv_sanitize_options.cpp)
endif()

# Gives every program of the build the sanitizers' options (called once all targets exist).
function(qv_sanitize_programs dir)
  if(NOT QV_SANITIZE)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${t} PRIVATE qv_sanitize_options)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    qv_sanitize_programs(${d})
  endforeach()
endfunction()
