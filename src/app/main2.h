#pragma once
// The main menu's page module in its plain form: a page with the application's title. Opened
// under "Main2" by start-up and whenever the page stack runs empty.
#include <QPointer>

#include "app/page_module.h"

namespace qv {

namespace rt {
class label;
}

class main2 : public page_module {
    Q_OBJECT
public:
    static main2& get();
    void globals() override;
    void activity_create(bool first_time) override;

    QPointer<rt::label> lbltitle;

private:
    main2();
};

}  // namespace qv
