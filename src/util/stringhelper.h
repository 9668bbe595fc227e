#pragma once
// Text utilities.
#include <QString>

#include "platform/modules.h"

namespace qv {

class stringhelper : public rt::code_module {
    Q_OBJECT
public:
    static stringhelper& get();

    // A new random id: 8-4-4 upper-case hexadecimal digits.
    QString guid();
    // "M/d/yyyy H:m" to "yyyy-MM-dd HH:mm[:ss]"; other texts come back as they are.
    QString fixdate(const QString& text);

private:
    stringhelper();
};

}  // namespace qv
