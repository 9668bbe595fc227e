#pragma once
// The breadcrumb: "debugline.txt" in the documents folder holds the last recorded code
// position as "line;module;sub". It is written only while logging is on and the write test
// passed; the next crash report carries it. Also two plain Base64 conversions (no cipher).
#include <QString>

#include "platform/modules.h"

namespace qv {

class encryptdecrypt : public rt::code_module {
    Q_OBJECT
public:
    static encryptdecrypt& get();
    void globals() override;

    static constexpr const char* file_name = "debugline.txt";

    bool loggingenabled = false;   // breadcrumb writing switched on
    bool benchmarkpassed = false;  // the device passed the write test

    // Records "line;module;sub" (the sub without surrounding blanks), replacing the file.
    void lastcodeline(int line, const QString& module, const QString& sub);
    void clearlastline();
    // The breadcrumb, or "" when the file does not exist; a note saying so when it cannot be read.
    QString getlastline() const;
    // The write test: 20 breadcrumbs and a clear; passes from system version 15 on.
    void benchmark();

    static QString base64encode(const QString& text);
    static QString base64decode(const QString& text);

private:
    encryptdecrypt();
    void write(const QString& text);
};

}  // namespace qv
