#pragma once
// Dynamic values: QVariant with the application's equality and text rules.
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/errors.h"

class QDataStream;

namespace qv::rt {

// True for the three number kinds (and the other integral/floating types).
bool is_number(const QVariant& v);

// Value equality: 1 == 1.0, "5" != 5, null only equals null, lists item by item (an
// rt::list and a QVariantList alike), hash maps entry by entry.
bool values_equal(const QVariant& a, const QVariant& b);

// Text form: a text is itself, numbers in shortest form (2.0 -> "2"), null -> "null".
QString to_text(const QVariant& v);
QString number_text(double d);
QString number_text(float f);

// Lenient number reading: a number stays a number; a text is read as the decimal number
// at its start (leading spaces skipped). A zero result from a text that does not begin
// with "0" or "." is a failure. Throws number_format_error.
double read_double(const QVariant& v);
float read_float(const QVariant& v);  // narrows to single precision
// read_int and read_long truncate toward zero; a number outside the type's range (or not
// finite) does not read (number_format_error).
int read_int(const QVariant& v);
// read_int, or the fallback where the value cannot be read as a number (or is out of range).
int read_int_or(const QVariant& v, int fallback);
qint64 read_long(const QVariant& v);
// The whole text is a number (used where a value must "read wholly as a number").
bool is_numeric_text(const QString& s);
bool is_numeric(const QVariant& v);
// Reading a Boolean leniently: bool, numbers (non-zero true) and "true"/"false"/"1"/"0".
bool read_bool(const QVariant& v, bool fallback = false);

// Null test: an invalid or null QVariant.
inline bool is_null(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The runtime list: a shared, reference-typed list with three states (uninitialised,
// empty, filled). Copies of a `list` refer to the same items, as list variables do.
class list {
public:
    list() = default;                           // uninitialised
    static list make(QVariantList items = {});  // initialised
    static list of(std::initializer_list<QVariant> items) { return make(QVariantList(items)); }

    void initialize();  // (re)creates it empty
    bool is_initialized() const { return d_ != nullptr; }
    int size() const { return d_ ? int(d_->size()) : 0; }
    bool empty() const { return size() == 0; }

    void add(const QVariant& v);
    void add_all(const list& other);
    void insert_at(int index, const QVariant& v);
    const QVariant& get(int index) const;
    void set(int index, const QVariant& v);
    void remove_at(int index);
    void clear();
    int index_of(const QVariant& v) const;  // value equality; -1 when absent
    bool contains(const QVariant& v) const { return index_of(v) >= 0; }

    list copy() const;  // a new list, same items (shallow)
    QVariantList items() const { return d_ ? *d_ : QVariantList(); }
    QVariantList& raw();  // throws when uninitialised
    bool same_as(const list& o) const { return d_ == o.d_; }

    // Runtime text form "[a, b, c]".
    QString to_text() const;

private:
    void require() const;
    void check_index(int index, int limit) const;
    std::shared_ptr<QVariantList> d_;
};

// Key wrapper that hashes and compares with value equality (for the system's hash maps).
struct vkey {
    QVariant v;
    vkey() = default;
    vkey(const QVariant& value) : v(value) {}  // NOLINT(implicit)
    vkey(const QString& value) : v(value) {}   // NOLINT(implicit)
    vkey(int value) : v(value) {}              // NOLINT(implicit)
    vkey(qint64 value) : v(value) {}           // NOLINT(implicit)
    vkey(double value) : v(value) {}           // NOLINT(implicit)
    bool operator==(const vkey& o) const { return values_equal(v, o.v); }
};
size_t qHash(const vkey& k, size_t seed = 0);

// Keys are stored as the values they wrap (so a hashmap can be stored).
QDataStream& operator<<(QDataStream& out, const vkey& k);
QDataStream& operator>>(QDataStream& in, vkey& k);

// The system's plain hash map: key to value, no defined order.
using hashmap = QHash<vkey, QVariant>;

// Registers the runtime's own value types (rt::list, rt::hashmap) by name, so that stored
// values holding them can be read back. Cheap after the first call.
void register_value_types();

// Splitting: empty pieces at the start and between separators stay, trailing empty
// pieces are dropped, and a text without the separator is one piece.
QStringList split_literal(const QString& text, const QString& separator);
QStringList split_regex(const QString& text, const QString& pattern);

// Where a text is cut to at most `most` UTF-16 units without splitting a surrogate pair: `most`,
// or one less where it would fall inside a pair (the text's length when it is no longer).
qsizetype whole_units(const QString& text, qsizetype most);

// The text as valid UTF-16: each surrogate without its pair becomes U+FFFD, as SQL's valid_text
// reads a byte that is not UTF-8. A text from outside is repaired before it is stored, so the
// settings store (which keeps UTF-16) and SQLite (which keeps UTF-8) hold the same text.
QString repair_text(const QString& text);

}  // namespace qv::rt

QDataStream& operator<<(QDataStream& out, const qv::rt::list& l);
QDataStream& operator>>(QDataStream& in, qv::rt::list& l);

Q_DECLARE_METATYPE(qv::rt::list)
