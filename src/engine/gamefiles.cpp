/*
 * Reads UTF-8 text into lists of lines and draws random samples from them. Both sampling methods
 * pass their lines to the same sample function; they differ in how the text is split and in which
 * folder is read. One shared instance comes from get.
 */
#include "engine/gamefiles.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"

namespace qv {

namespace {
constexpr int log_id = 6123;

// The file's text; a byte-order mark is dropped. Throws rt::error when the file is missing or
// is not valid UTF-8.
QString read_utf8(const QString& dir, const QString& filename)
{
    const QByteArray bytes = rt::files::read_bytes(dir, filename);
    // Stateless makes a character cut off at the end of the file count as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw rt::error(QStringLiteral("%1 is not UTF-8 text").arg(filename));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// takeAt removes each picked line from the working copy, so no position is drawn twice, though
// equal lines in the file can both appear. With n capped at the line count, a draw is made only
// while lines are left.
rt::list sample(const QStringList& lines, int n, const QString& filename)
{
    QStringList left = lines;
    if (n > left.size()) {
        rt::log(log_id, QStringLiteral("%1: %2 lines asked for, the file has %3").arg(filename).arg(n).arg(left.size()),
                0xFFFF0000);
        n = int(left.size());
    }
    rt::list out = rt::list::make();
    for (int i = 0; i < n; ++i) {
        const int k = rt::rnd(0, int(left.size()));
        out.add(left.takeAt(k));
    }
    return out;
}
}  // namespace

gamefiles::gamefiles() : rt::code_module(QStringLiteral("gamefiles")) {}

gamefiles& gamefiles::get()
{
    static gamefiles instance;
    return instance;
}

rt::list gamefiles::file_to_list(const QString&, const QString& filename)
{
    const QString text = read_utf8(rt::folders::assets(), filename);
    rt::list out = rt::list::make();
    for (const QString& piece : rt::split_regex(text, QStringLiteral("\n")))
        out.add(piece);
    return out;
}

rt::list gamefiles::rand_sample_file(const QString& dir, const QString& filename, int n)
{
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    return sample(read_utf8(dir, filename).split(breaks, Qt::SkipEmptyParts), n, filename);
}

rt::list gamefiles::rand_sample_file2(const QString& dir, const QString& filename, int n)
{
    // From "a\r\nb" this can draw "a" with its carriage return, which rand_sample_file would
    // strip.
    QStringList lines;
    for (const QVariant& v : file_to_list(dir, filename).items())
        lines << v.toString();
    return sample(lines, n, filename);
}

}  // namespace qv
