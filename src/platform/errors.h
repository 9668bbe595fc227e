#pragma once
// Errors raised by the runtime layer. Callers that must not fail catch rt::error.
#include <QString>
#include <stdexcept>

namespace qv::rt {

class error : public std::runtime_error {
public:
    explicit error(const QString& what) : std::runtime_error(what.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A failure its thrower has already told the person (in words, over the page): the last resort
// only logs it.
class told_error : public error {
public:
    using error::error;
};

// A text that does not read as a number.
class number_format_error : public error {
public:
    using error::error;
};

// A position outside a list, text or map.
class out_of_range_error : public error {
public:
    using error::error;
};

// An operation on a container that was never initialised.
class uninitialized_error : public error {
public:
    using error::error;
};

}  // namespace qv::rt
