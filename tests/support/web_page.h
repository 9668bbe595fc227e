#pragma once
// A web view's page read by scripts and used by a person (real clicks and keys on the engine's
// render widget), waited for on the real event loop.
#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWebEngineView>
#include <cmath>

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

// The widget the engine draws the page into and sends a person's input from (nullptr before
// the first load).
inline QWidget* render_widget(rt::web_view* view) { return view->engine() ? view->engine()->focusProxy() : nullptr; }

// Waits until the page is laid out at the view's zoom (its width in page pixels times the zoom
// is the view's width): pages zoomed after their load show one frame at the engine's own size.
inline bool laid_out_at_zoom(rt::web_view* view)
{
    const double zoom = view->engine()->zoomFactor();
    const int width = render_widget(view)->width();
    return wait_until([&] { return std::abs(run(view, QStringLiteral("innerWidth")).toDouble() * zoom - width) <= 1; },
                      30000);
}

// Where the centre of the page's element `selector` is drawn in the render widget (the page's
// zoom applied, once the page is laid out at it); (-1, -1) when the page has no such element.
inline QPoint element_centre(rt::web_view* view, const QString& selector)
{
    EXPECT_TRUE(laid_out_at_zoom(view));
    const double zoom = view->engine()->zoomFactor();
    const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact));
    const QString box = run(view, QStringLiteral("(function(){var e=document.querySelector(%1[0]);if(!e)return '';"
                                                 "var r=e.getBoundingClientRect();"
                                                 "return JSON.stringify({x:r.left+r.width/2,y:r.top+r.height/2});})()")
                                      .arg(quoted));
    const QJsonObject o = QJsonDocument::fromJson(box.toUtf8()).object();
    if (o.isEmpty())
        return {-1, -1};
    return QPointF(o.value("x").toDouble() * zoom, o.value("y").toDouble() * zoom).toPoint();
}

// A person's click on the page's element: a press and release of the left button at its centre.
inline bool click_element(rt::web_view* view, const QString& selector)
{
    QWidget* w = render_widget(view);
    const QPoint at = w ? element_centre(view, selector) : QPoint(-1, -1);
    if (at.x() < 0)
        return false;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

}  // namespace qv::test
