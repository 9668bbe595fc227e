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
  target_precompile_headers(${name} PRIVATE ${QV_PCH_HEADERS})
endfunction()
