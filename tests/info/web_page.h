#pragma once
// A web view's page read by scripts, waited for on the real event loop.
#include <gtest/gtest.h>
#include <QObject>
#include <QString>

#include "platform_ui/web_view.h"
#include "support/fixtures.h"

namespace qv::test {

// The result of a script in the view's page.
inline QString run(rt::web_view* view, const QString& script)
{
    QString out;
    bool done = false;
    QObject context;
    QObject::connect(view, &rt::web_view::script_done, &context, [&](bool, const QVariant&, const QString& r) {
        out = r;
        done = true;
    });
    view->run_script(1, script);
    EXPECT_TRUE(wait_until([&] { return done; }, 30000));
    return out;
}

// The page's text once it holds `expected` (what it holds after 30 s otherwise).
inline QString page_text(rt::web_view* view, const QString& expected)
{
    QString text;
    wait_until(
        [&] {
            text = run(view, QStringLiteral("document.body ? document.body.innerText : ''"));
            return text.contains(expected);
        },
        30000);
    return text;
}

}  // namespace qv::test
