#pragma once
// The command line the asset generators share: --out DIR writes the files, --list prints their names.
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::tools {

int run_generator(int argc, char** argv, const char* tool, const QString& description,
                  const std::function<QStringList()>& files, const std::function<void(const QString&)>& write);

}  // namespace qv::tools
