#pragma once
// A web view's page read by scripts and used by a person (real clicks and keys on the engine's
// render widget), waited for on the real event loop.
#include <gtest/gtest.h>
#include <QApplication>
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

// A person's input reaches the page on the engine's input channel, scripts on another: a script
// run after a click or a key can run before the page has them. These helpers return once the page
// has had the input, so that what a test runs next comes after it.

// Makes the page note the next event of that type that the browser itself makes (a person's);
// returns the name of the page's mark for input_arrived.
inline QString note_next_input(rt::web_view* view, const QString& type)
{
    static int count = 0;
    const QString mark = QStringLiteral("qvInput%1").arg(++count);
    run(view, QStringLiteral("window.%1 = false; window.addEventListener('%2', function seen(e) {"
                             " if (e.isTrusted) { window.%1 = true; window.removeEventListener('%2', seen, true); }"
                             " }, true); 1")
                  .arg(mark, type));
    return mark;
}

// Waits until the page has had the event noted under mark, or another page has replaced it (one
// that the input opened).
inline bool input_arrived(rt::web_view* view, const QString& mark)
{
    return wait_until([&] { return run(view, QStringLiteral("String(window.%1 !== false)").arg(mark)) == "true"; },
                      30000);
}

// A person's click on the page's element: a press and release of the left button at its centre;
// true once the page has had the click.
inline bool click_element(rt::web_view* view, const QString& selector)
{
    QWidget* w = render_widget(view);
    const QPoint at = w ? element_centre(view, selector) : QPoint(-1, -1);
    if (at.x() < 0)
        return false;
    const QString mark = note_next_input(view, QStringLiteral("click"));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    return input_arrived(view, mark);
}

// A person's key press on the page: the key goes to the widget with the keyboard focus, the view's
// render widget, once the page has the focus; true once the page has had the key's release (and so
// its press and what the press does).
inline bool press_key(rt::web_view* view, Qt::Key key)
{
    QWidget* w = render_widget(view);
    if (!w)
        return false;
    w->setFocus(Qt::OtherFocusReason);
    if (!wait_until(
            [&] {
                return QApplication::focusWidget() == w &&
                       run(view, QStringLiteral("String(document.hasFocus())")) == "true";
            },
            30000))
        return false;
    const QString mark = note_next_input(view, QStringLiteral("keyup"));
    QTest::keyClick(w, key);
    return input_arrived(view, mark);
}

}  // namespace qv::test
