#pragma once
// A plain page that stands in for a page not built yet: the title bar with Back and the
// page's name, and a line saying that the page is not available yet. add_missing registers
// one under each page key that no page module has taken, so a page module registered under
// the same key (from its own source) is used instead, with nothing to remove here.
#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/page_module.h"

namespace qv {

namespace rt {
class depth_button;
class image_view;
class label;
}  // namespace rt

class pending_page : public page_module {
    Q_OBJECT
public:
    // Registers a stand-in under each key without a page module.
    static void add_missing(const QStringList& keys);
    // The stand-in of the key (made on first use).
    static pending_page& of(const QString& key);
    // The English name shown in the title bar for the key.
    static QString title_of(const QString& key);

    void globals() override;
    void activity_create(bool first_time) override;
    void btnback_click();

    const QString key;
    QPointer<rt::view> pnltitle;
    QPointer<rt::depth_button> btnback;
    QPointer<rt::image_view> btninfo;
    QPointer<rt::label> titlelbl;
    QPointer<rt::label> lblmessage;

private:
    explicit pending_page(const QString& page_key);
};

}  // namespace qv
