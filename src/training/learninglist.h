#pragma once
// The learning list page ("LearningList", the "Learning Center"): every item of the catalogue's
// learning table in a scrolling list, one cell per item with an icon, the title in the current
// language and whether it is a concept (a tip) or an activity (an exercise). A tap opens the
// learning exercise page on that item. The page keeps nothing between visits: every creation
// reads the table and builds the list anew.
#include <QImage>
#include <QPointer>
#include <QString>

#include "pages/page_module.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
class list_view;
}  // namespace rt

class learninglist : public page_module {
    Q_OBJECT
public:
    static learninglist& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;

    // One list cell, width x height, with the icon, the title and the subtitle.
    rt::view* createlistitem(const QString& text, const QString& subtext, const QImage& bitmap, int width, int height);
    void customlistview1_itemclick(int index, const QVariant& value);
    void btnback_click();

    static constexpr int cell_height = 90;

    // ---- page globals ----
    title_bar toppanel;
    QPointer<rt::view> mainpanel;
    QPointer<rt::view> learninglistpanel;
    QPointer<rt::list_view> customlistview1;
    QPointer<rt::image_view> cellimageview;
    QPointer<rt::label> cell_label1;
    QPointer<rt::label> cell_label2;

private:
    learninglist();
};

}  // namespace qv
