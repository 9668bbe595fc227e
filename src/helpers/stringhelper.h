#pragma once
// Text utilities: leading zeros, digits, white space, cutting and splitting, replacing,
// file-name parts, number text, random ids; time-of-day and date texts; keyword
// matching, e-mail checks and HTML text. Routines that read a number or a piece that is
// not there throw rt::error (number_format_error, out_of_range_error).
#include <QString>
#include <QVariant>

#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class label;
}

class stringhelper : public rt::code_module {
    Q_OBJECT
public:
    static stringhelper& get();

    // ---- text utilities ----
    QString addlz(const QString& text) const;
    QString addnleadzeros(const QString& text, int length) const;
    QString convertarabicnumberstoenglish(const QString& text) const;
    QString numberstoletters(const QString& text, int offset) const;
    rt::list getnumberstolist(const QString& text) const;
    QString getleadingwhitespace(const QString& text) const;
    QString removeleadingwhitespace(const QString& text) const;
    QString removewhitespace(const QString& text) const;
    QString removeallwhitespace(const QString& text) const;
    bool isemptyorwhitespaceonly(const QString& text) const;
    QString limitstringsize(const QString& text, int maximum) const;
    rt::list splitstring(const QString& text, int count) const;
    // One item per character; the empty text gives an uninitialised list.
    rt::list stringtolist(const QString& text) const;
    QString gettextstartingandendingwith(const QString& text, const QString& start, const QString& end,
                                         bool inclusive) const;
    QString removefileextension(const QString& text) const;
    QString parsefilename(const QString& path) const;
    QString parsefoldername(const QString& path) const;
    QString parsewindowsfilename(const QString& path) const;
    QString replacenth(const QString& text, int n, const QString& find, const QString& replacement) const;
    QString replacecaseinsensitiventh(const QString& text, const QString& find, const QString& replacement,
                                      int start) const;
    QString escapestring(const QString& text) const;
    QString removewholewords(const rt::list& words, const QString& text) const;
    // At least one integer digit, at most `decimals` fraction digits (halves to even),
    // no trailing zeros, "," between groups of three: 1234.5678, 2 -> "1,234.57".
    QString round2xp(double number, int decimals) const;
    // A new random id from the secure source: 8-4-4 upper-case hexadecimal digits.
    QString guid() const;

    // ---- null and value substitutions ----
    // True when the value is null or its text is "false".
    bool isnull(const QVariant& text) const;
    QString isnull2(const QVariant& text, const QString& def) const;
    QString isval(const QString& text, const QString& match, const QString& replacement) const;
    QString isval2(const QString& text, const QString& match, const QString& if_equal, const QString& if_not) const;

    // ---- time of day and dates ----
    QString convertto12hrtime(const QString& time, bool leading_zero) const;
    QString convertto12hrtime_manually(const QString& time, bool leading_zero) const;
    QString convertto24hrtime(const QString& time, bool leading_zero) const;
    QString convertto24hrtime_manually(const QString& time, bool leading_zero) const;
    QString fixmessedupampmtime(const QString& time) const;
    // True for a 12-hour text (one with an upper-case "A" or "P"), whatever the name says.
    bool is24hourtime(const QString& time) const;
    QString getampm(const QString& time) const;
    QString gethour(const QString& time) const;
    QString getminute(const QString& time) const;
    QString gethourfromtime24hr(const QString& time, bool leading_zero) const;
    QString getminutefromtime(const QString& time, bool leading_zero) const;
    int timeminsecstoseconds(const QString& text) const;
    double timetoticks(const QString& time) const;
    QString removeseconds(const QString& date_time) const;
    // "M/d/yyyy H:m" to "yyyy-MM-dd HH:mm[:ss]"; texts without "/" come back as they are.
    QString fixdate(const QString& date_time) const;
    QString unfixdate(const QString& date_time) const;
    bool isvaliddate(const QString& text) const;
    QString getgmtdatetimefromticks(qint64 ticks) const;

    // ---- keyword matching, e-mail and HTML ----
    bool containsanyoflist(const QString& text, const rt::list& patterns) const;
    bool containsdistinctword(const QString& word, const QString& text, bool case_sensitive) const;
    bool isvalidemailloose(const QString& address) const;
    bool isvalidemailstring(const QString& address) const;
    QString striphtmltags(const QString& html) const;
    // Shows the HTML in the label as formatted text in the label's font family and size.
    void sethtml(rt::label* label, const QString& html) const;
    QString convertandroidfilereferenceshtmltoios(const QString& html) const;

private:
    stringhelper();
};

}  // namespace qv
