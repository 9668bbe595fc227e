#pragma once
// labelsextra: font sizes that let texts fit their boxes. A start size with the label's own
// shrink-to-fit, an integer estimate from the box and the number of characters, equalising
// over a group of views (all to the smallest, or two levels by z-scores) and a floor.
#include <QList>
#include <QString>
#include <optional>

#include "platform/modules.h"

namespace qv {

namespace rt {
class view;
class label;
class list;
}  // namespace rt

class labelsextra : public rt::code_module {
    Q_OBJECT
public:
    static labelsextra& get();
    void globals() override;

    int mintextsize = 8;
    bool singlewordcheck = true;

    void autosizetext(rt::label* label, const QString& text);
    void autosizetextlarger(rt::label* label, const QString& text);
    void autosizetextsingleline(rt::label* label, const QString& text);
    void autosizetextwithmax(rt::label* label, const QString& text, int maxsize);
    void autosizetextwithmax2(rt::label* label, const QString& text, int maxsize);
    void autosizetextdontautofit(rt::label* label, const QString& text, int extrachars);
    void autosizetextwithmaxdontautofit(rt::label* label, const QString& text, int maxsize, int extrachars);
    // The smaller of the label's whole height and its width per counted character.
    int calcfit(const rt::label* label, const QString& text, int extrachars);
    void checkmintextsize(rt::view* v);
    void enablelabelcompatible(rt::label* label, bool enabled);
    // Every label below the parent (not inside buttons or other composite views) keeps its
    // text at a whole size not above its own (or the maximum), drawn smaller when too wide.
    void fitalltext(rt::view* parent);
    void fitalltextwithmax(rt::view* parent, int maxsize);
    // nullptr items are placeholders that are skipped.
    void normalizetext(const QList<rt::view*>& views);
    void normalizetext2(const QList<rt::view*>& views, float threshold, bool autofit);
    // Over the views' text sizes in ascending order: the smallest, and the first whose z-score is
    // not below -threshold (else the largest); z gets the z-scores. False when there is no view.
    static bool threshold_text_sizes(const QList<rt::view*>& views, float threshold, int& smallest, int& chosen,
                                     rt::list& z);
    void settextsizesingleline(rt::label* label, int size, bool centerhorizontal, bool centervertical);

private:
    labelsextra();
    void fit_labels(rt::view* parent, std::optional<int> maxsize);
};

}  // namespace qv
