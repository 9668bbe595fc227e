#pragma once
// Fixtures of the engine parts: a current player in a temporary home with virtual time (pools),
// and a page holding one grid panel with an owner that records what the grid reports.
#include <QStringList>

#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "globals/globalvars.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/view.h"
#include "support/fixtures.h"
#include "support/log_capture.h"
#include "support/ui_fixture.h"

namespace qv::test {

class pools_test : public app_test {
protected:
    void SetUp() override
    {
        app_test::SetUp();
        rt::seed_random(20260101);
        appstate::get().db.uniqueid = QStringLiteral("P-1");
    }
    void TearDown() override
    {
        appstate::get().db.uniqueid.clear();
        app_test::TearDown();
    }
    static void set_player(const QString& id) { appstate::get().db.uniqueid = id; }
};

// Receives the grid's calls by name.
class grid_owner : public rt::sub_host {
public:
    struct tap {
        griditem* item;
        QString tag;
    };
    QList<tap> taps;
    QList<tap> long_taps;
    QStringList custom;
    grid_owner()
    {
        def(QStringLiteral("Grid_Response_Click"), [this](griditem* item, const QString& tag) {
            taps.append({item, tag});
        });
        def(QStringLiteral("Grid_Response_LongClick"), [this](griditem* item, const QString& tag) {
            long_taps.append({item, tag});
        });
        def(QStringLiteral("Custom_Made"), [this](layeredimageview*, const QString& position) { custom << position; });
    }
};

class grid_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        rt::seed_random(7);
        globalvars::get().darkmode = false;
        root = push_page()->root();
        panel = new rt::view;
        root->add_view(panel, 20, 30, 300, 400);
    }
    void TearDown() override
    {
        globalvars::get().darkmode = false;
        ui_test::TearDown();
    }
    // A grid over the panel with its tiles added as pictures (tags "t0", "t1", ...).
    void make_grid(int cols, int rows, int gap, bool square, int tiles)
    {
        gr.initialize(root, &owner, panel, cols, rows, gap, square);
        for (int i = 0; i < tiles; ++i)
            gr.addimgitem(QStringLiteral("faces%1.jpg").arg(i + 1), 0xFF3366CC, QStringLiteral("t%1").arg(i));
    }
    QList<int> lefts(int first, int count) const
    {
        QList<int> out;
        for (int i = first; i < first + count; ++i)
            out << gr.itemslist[i]->getleft();
        return out;
    }

    rt::view* root = nullptr;
    rt::view* panel = nullptr;
    grid_owner owner;
    gridresponse gr;
};

}  // namespace qv::test
