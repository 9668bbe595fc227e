#pragma once
// imageextras: loads a picture file into an image view and, in three of the four forms, sets
// one side of the view from the picture's aspect ratio. A file that is missing or cannot be
// decoded ends the operation quietly (steps already done stay done).
#include <QString>

#include "platform/modules.h"

namespace qv {

namespace rt {
class image_view;
}

class imageextras : public rt::code_module {
    Q_OBJECT
public:
    static imageextras& get();

    // The picture stretched to the view.
    void loadimage(const QString& dir, const QString& filename, rt::image_view* view);
    // Square on the smaller side, then the height follows the picture.
    void loadimageadjustheight(const QString& dir, const QString& filename, rt::image_view* view);
    // Square on the smaller side, then the width follows the picture.
    void loadimageadjustwidth(const QString& dir, const QString& filename, rt::image_view* view);
    // The height stays, the width follows the picture; centred in the parent when asked.
    void loadimageadjustwidth2(const QString& dir, const QString& filename, rt::image_view* view, bool center);

    // The reason the last operation stopped ("" when it completed).
    QString lasterror;

private:
    imageextras();
    void make_square(rt::image_view* view);
};

}  // namespace qv
