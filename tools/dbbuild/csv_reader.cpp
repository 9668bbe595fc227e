/*
 * Splits CSV text into records in one pass over the characters, using flags for being inside
 * quotes, just after a closing quote, and within a started record. Quoted fields may contain
 * commas, line breaks and doubled quotes; malformed quoting throws with a line number.
 */
#include "csv_reader.h"

#include <stdexcept>

namespace qv::tools {

std::vector<csv_record> csv_reader::parse(const QString& source)
{
    QString text = source;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    std::vector<csv_record> records;
    csv_record current;
    QString field;
    bool quoted = false;       // inside a quoted field
    bool after_quote = false;  // a quoted field just closed
    bool record_open = false;
    int line = 1;

    auto end_field = [&] {
        current.fields.append(field);
        field.clear();
        after_quote = false;
    };
    auto end_record = [&] {
        end_field();
        records.push_back(std::move(current));
        current = csv_record{};
        record_open = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!record_open) {
            // Taken at the record's first character, so a record with line breaks inside quotes
            // still reports where it began.
            current.line = line;
            record_open = true;
        }
        if (quoted) {
            if (c == u'"') {
                // A doubled quote stands for one quote character: "a""b" yields a"b.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                    after_quote = true;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field.append(c);
            }
            continue;
        }
        if (c == u',') {
            end_field();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            continue;
        } else if (c == u'\n') {
            end_record();
            ++line;
        } else if (after_quote) {
            // This test comes before the one for an opening quote, because after "" the field is
            // empty and another quote would otherwise reopen it.
            throw std::runtime_error(QStringLiteral("line %1: text after a closing quote").arg(line).toStdString());
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else {
            // A quote in the middle of an unquoted field is kept as an ordinary character.
            field.append(c);
        }
    }
    if (quoted)
        throw std::runtime_error(QStringLiteral("line %1: unterminated quoted field").arg(current.line).toStdString());
    // Adds a last record that has no line break; after a final line break none is open, so no
    // extra record appears.
    if (record_open)
        end_record();
    return records;
}

}  // namespace qv::tools
