#pragma once
// Logging: every line carries a numeric id and a colour. Lines go to stderr and, when
// set, to a log file. Secrets (passwords, tokens) are masked before anything is written.
#include <QRgb>
#include <QString>
#include <functional>

namespace qv::rt {

constexpr QRgb log_default_colour = 0xFF000000;

void log(int id, const QString& text, QRgb colour = log_default_colour);
inline void log(const QString& text) { log(0, text); }

void set_log_file(const QString& path);  // empty: no file
// Test hook: receives every line after masking (nullptr restores the default).
void set_log_sink(std::function<void(int id, const QString& text, QRgb colour)> sink);
void set_log_quiet(bool quiet);  // no stderr output (tests and benchmarks)

// Masks the values of password, token and secret fields in a text.
QString redact(const QString& text);

}  // namespace qv::rt
