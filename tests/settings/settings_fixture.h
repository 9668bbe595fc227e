#pragma once
// Pages of the settings folder opened by key on the page stack, with the window at a size, the
// look chosen, and the desktop's address opener caught.
#include <QStringList>

#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform_ui/desktop.h"
#include "support/log_capture.h"
#include "support/player_fixture.h"

namespace qv::test {

class settings_test : public player_stack_test {
protected:
    void SetUp() override
    {
        player_stack_test::SetUp();
        rt::desktop::set_url_opener([this](const QString& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        rt::desktop::set_url_opener(nullptr);
        player_stack_test::TearDown();
    }
    void open(const QString& key, int w = 375, int h = 667, bool dark = false)
    {
        globalvars::get().darkmode = dark;
        resize_window(w, h);
        pagestack::get().startactivity(key);
        advance(500);  // the page's way in
    }
    // The same with the record the page takes, as its openers open it.
    template <class R>
    void open_with(const QString& key, R record, int w = 375, int h = 667, bool dark = false)
    {
        globalvars::get().darkmode = dark;
        resize_window(w, h);
        ASSERT_TRUE(pagestack::get().open(key, std::move(record)));
        advance(500);
    }
    bool showing(const QString& key) const
    {
        return pagestack::get().current_key().compare(key, Qt::CaseInsensitive) == 0;
    }
    void add_scores(int n)
    {
        rt::sql& db = appstate::get().db.sql1;
        db.begin_transaction();
        for (int i = 0; i < n; ++i)
            db.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                                   "VALUES (?, '', ?, ?, ?, ?, 'YES')"),
                    {QStringLiteral("MATHFLOW"), i % 50, i % 2 ? QStringLiteral("ID-1") : QStringLiteral("ID-2"),
                     i % 2 ? QStringLiteral("Ann") : QStringLiteral("Bob"), 1700000000000LL + i});
        db.commit();
    }
    QStringList opened;
};

}  // namespace qv::test
