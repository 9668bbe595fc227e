/*
 * Masks each line once, then offers it to a sink, to stderr and to a file, in that order. The
 * three are switched independently through one process-wide state, which log() reads on every
 * call. Quiet mode silences only the normal stderr output, so the sink and the file still get the
 * line.
 */
#include "platform/log.h"

#include <unistd.h>
#include <QDateTime>
#include <QRegularExpression>
#include <cstdio>

#include "platform/errors.h"
#include "platform/files.h"

namespace qv::rt {

namespace {
struct log_state {
    QString file_path;
    std::function<void(int, const QString&, QRgb)> sink;
    bool quiet = false;
};
log_state& st()
{
    static log_state s;
    return s;
}
}  // namespace

QString redact(const QString& text)
{
    // The first group keeps the field name, the separator and an opening quote, and the second is
    // the value to mask. "password=abc&x=1" becomes "password=***&x=1", since a value ends at an
    // ampersand, white space, quote, comma, semicolon or closing brace.
    static const QRegularExpression re(
        QStringLiteral("((?:pass(?:word)?|pwd|token|secret|id_token|access_token|refresh_token|nonce)"
                       "\\w*\"?\\s*[=:]\\s*\"?)([^&\\s\",;}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1***"));
    return out;
}

void set_log_file(const QString& path) { st().file_path = path; }
void set_log_sink(std::function<void(int, const QString&, QRgb)> sink) { st().sink = std::move(sink); }
void set_log_quiet(bool quiet) { st().quiet = quiet; }

void log(int id, const QString& text, QRgb colour)
{
    const QString line = redact(text);
    auto& s = st();
    if (s.sink)
        s.sink(id, line, colour);
    if (!s.quiet) {
        const QByteArray utf8 = line.toUtf8();
        // Colour codes go only to a terminal, so redirected output stays plain text.
        if (isatty(fileno(stderr)) && colour != log_default_colour)
            std::fprintf(stderr, "\x1b[38;2;%d;%d;%dm[%d] %s\x1b[0m\n", qRed(colour), qGreen(colour), qBlue(colour), id,
                         utf8.constData());
        else
            std::fprintf(stderr, "[%d] %s\n", id, utf8.constData());
    }
    if (!s.file_path.isEmpty()) {
        // The mask drops the alpha byte and the padding keeps six digits: 0xFF0000FF gives "ff",
        // written as "#0000ff".
        const QString entry = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral(" [") +
                              QString::number(id) + QStringLiteral("] #") +
                              QString::number(colour & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')) +
                              QLatin1Char(' ') + line + QLatin1Char('\n');
        // An rt::error from the file write is caught here, so it does not fail the caller that
        // only wanted to log.
        try {
            files::append_bytes(QString(), s.file_path, entry.toUtf8(), false);
        } catch (const error& e) {
            // The log cannot log its own failure: the terminal has it.
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
}

}  // namespace qv::rt
