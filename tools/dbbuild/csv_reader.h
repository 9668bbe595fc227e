#pragma once
// Reads RFC 4180 CSV text (UTF-8, quoted fields may hold commas, quotes and line breaks).
#include <QString>
#include <QStringList>
#include <vector>

namespace qv::tools {

struct csv_record {
    int line = 0;  // line on which the record starts, 1-based
    QStringList fields;
};

class csv_reader {
public:
    // Parses the whole text. Throws std::runtime_error("line N: ...") on an unterminated quote
    // or a stray character after a closing quote.
    static std::vector<csv_record> parse(const QString& text);
};

}  // namespace qv::tools
