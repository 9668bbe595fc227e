#pragma once
// A set of values and intervals written as one text ("1, 3~5, 10~max", "a~f, x"),
// parsed once and then tested against numbers or texts.
#include <QString>
#include <QVariant>

#include "platform/values.h"

namespace qv {

class rangeobject {
public:
    // Resets the object; a number equals a single numeric item when their difference is
    // below the tolerance.
    void initialize(double tolerance);
    // Replaces the items by those of the text; returns the object for chaining.
    rangeobject& set(const QString& range_text);

    // Texts are compared as texts, numbers as numbers, anything else is never contained.
    bool contains(const QVariant& value) const;
    // Throws rt::number_format_error for an item part that is not a number.
    bool checknumbers(double value) const;
    bool checkstrings(const QString& value) const;

    rt::list ranges;
    double tolerance = 0;
};

}  // namespace qv
