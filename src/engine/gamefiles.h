#pragma once
// gamefiles: word lists shipped with the application (one item per line, UTF-8) read into
// lists, and random samples of their lines drawn without repetition.
#include <QString>

#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

class gamefiles : public rt::code_module {
    Q_OBJECT
public:
    static gamefiles& get();

    // The lines of the asset filename (dir is not used: word lists are always assets), split at
    // every line feed: a carriage return before it stays, an empty line inside gives an empty
    // item, empty pieces at the end are dropped. Throws rt::error for a missing file or one
    // that is not UTF-8.
    rt::list file_to_list(const QString& dir, const QString& filename);
    // n lines of dir/filename drawn at random without repetition; the file's lines are split
    // at every run of carriage returns and line feeds (no empty lines, no carriage returns).
    // n larger than the number of lines gives every line (logged). Throws like file_to_list.
    rt::list rand_sample_file(const QString& dir, const QString& filename, int n);
    // The same over the asset's lines as file_to_list reads them.
    rt::list rand_sample_file2(const QString& dir, const QString& filename, int n);

private:
    gamefiles();
};

}  // namespace qv
