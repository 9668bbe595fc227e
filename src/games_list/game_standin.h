#pragma once
// The page of a game that is not built yet: a title bar with Back and the game's name, and a
// line saying so. One module per game page name, registered as a stand-in: a game's own page
// module registered under the name takes its place.
#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/page_module.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
class depth_button;
}  // namespace rt

class game_standin : public page_module {
    Q_OBJECT
public:
    // The module that stands in for the game page of that name (upper case).
    static game_standin& for_key(const QString& key);
    // The game page names that have no page module yet.
    static const QStringList& keys();

    void globals() override;
    void activity_create(bool first_time) override;
    void btnback_click();

    const QString key;
    QPointer<rt::view> titlepanel;
    QPointer<rt::label> titlelbl;
    QPointer<rt::depth_button> btnback;
    QPointer<rt::image_view> btninfo;
    QPointer<rt::label> lblmessage;

private:
    explicit game_standin(const QString& page_key);
};

}  // namespace qv
