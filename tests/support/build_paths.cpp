/*
 * Joins folders that macros fix at compile time with a relative path; the slash between is added
 * here, so callers pass none.
 */
#include "support/build_paths.h"

#include "qv_build_paths.h"

namespace qv::test {

QString built_assets_dir() { return QStringLiteral(QV_BUILD_ASSETS_DIR); }
QString source_path(const QString& relative) { return QStringLiteral(QV_SOURCE_DIR "/") + relative; }
QString binary_path(const QString& relative) { return QStringLiteral(QV_BINARY_DIR "/") + relative; }
QString dbbuild_program() { return QStringLiteral(QV_DBBUILD); }

}  // namespace qv::test
