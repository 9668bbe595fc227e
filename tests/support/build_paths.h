#pragma once
// Folders of this build and its sources, for tests that read source files or built tools.
#include <QString>

namespace qv::test {

QString built_assets_dir();
QString source_path(const QString& relative);  // relative to the repository root
QString binary_path(const QString& relative);  // relative to the build folder
QString dbbuild_program();                     // the catalogue build tool

}  // namespace qv::test
