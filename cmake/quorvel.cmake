# Shared helpers for the project's targets.

set(QV_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
  <QtCore/QPointer> <functional> <memory> <vector> <string>)

# qv_add_library(name SOURCES ... LIBS ...)
function(qv_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  qv_share_pch(${name} QV_LIBRARY_PCH_OWNER ${QV_PCH_HEADERS})
  set_property(GLOBAL APPEND PROPERTY QV_LIBRARIES ${name})
endfunction()

# One precompiled header per kind of target: the first target of the kind (owner property)
# makes it, the others reuse it. A header per target would cost a compile of several seconds
# and a large compiler-cache entry each.
function(qv_share_pch target owner_property)
  if(NOT QV_USE_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY ${owner_property})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ${owner_property} ${target})
  endif()
endfunction()

# Links every library of the application whole, so that the layout scripts, bindings and
# kinds that their source files register from static objects are all present (the layout
# check and the layout renderer, which reference no page). EXCEPT names libraries left out
# (tests of the pages below start-up leave out qv_app).
function(qv_link_all_libraries target)
  cmake_parse_arguments(A "" "" "EXCEPT" ${ARGN})
  get_property(libs GLOBAL PROPERTY QV_LIBRARIES)
  if(A_EXCEPT)
    list(REMOVE_ITEM libs ${A_EXCEPT})
  endif()
  set(files)
  foreach(lib ${libs})
    list(APPEND files $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${libs})
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
endfunction()
