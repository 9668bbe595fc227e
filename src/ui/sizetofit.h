#pragma once
// sizetofit: fits a label to its text by searching with the label's size-to-fit as the only
// measure (a multi-line label wraps to its width and takes the height its text needs; a
// single-line label takes the size of its line). Unlike labelsextra it changes the frame too.
#include <QString>

#include "platform/modules.h"

namespace qv {

namespace rt {
class label;
}

struct sizetofit_metrics {
    bool IsInitialized = false;
    double Width = 0;
    double Height = 0;
    double Fontsize = 0;
    void Initialize()
    {
        *this = {};
        IsInitialized = true;
    }
};

class sizetofit : public rt::code_module {
    Q_OBJECT
public:
    static sizetofit& get();
    void globals() override { bigwidth = -2147483647; }

    int bigwidth = -2147483647;  // as a float its absolute value is a width at which nothing wraps

    static double getfontsize(const rt::label* label);
    static void setfontsize(rt::label* label, double size);
    // The label's size-to-fit, after taking |width| as its width when width is not 0.
    void sizetofitwidth(rt::label* label, double width);
    // Sets the text and searches the font size at which the wrapped text fills the height.
    void sizefonttofit(rt::label* label, const QString& text);
    // Searches the narrowest width at which the wrapped text stays below |height|.
    void sizetofitheight(rt::label* label, double height);
    // Sizes a hidden copy of the label for the box (0: free) and reports its size and font size.
    sizetofit_metrics measureexpectedsize(const rt::label* label, double width, double height);

private:
    sizetofit();
    bool valid(const rt::label* label) const;
};

}  // namespace qv
