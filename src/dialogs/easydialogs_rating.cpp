// easydialogs: the star-rating dialog, the two-step rating prompt and the web-view dialog.
#include <QRegularExpression>
#include <QUrl>

#include "dialogs/easydialogs.h"
#include "dialogs/ratingbar.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/view.h"
#include "platform_ui/web_view.h"
#include "ui/labelsextra.h"

namespace qv {

namespace {
// Shows three dialogs: a star rating, a two-step prompt built on that rating, and a web view
// holding either a text or an address. Each public sub starts a coroutine that does the work and
// completes the returned handle. The rating and web-view coroutines build a fresh panel, pass it
// to a shared show-and-wait helper and answer with the button's code and caption; the prompt
// awaits the rating dialog, then may open a message box. The views sit in fields of the object
// that later dialogs overwrite.
constexpr int log_id = 5001;

// Ties the layout's view names to the fields that run_rating reads after loading the layout.
const rt::layout_bindings<easydialogs> rating_views("RatingDialog", {{"titlelabel", &easydialogs::titlelabel},
                                                                     {"ratingbar1", &easydialogs::ratingbar1}});
const rt::layout_script_registrar rating_script("RatingDialog", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});

// A private-use code point: it is a star only in the FontAwesome font that run_rating names with
// it.
constexpr QChar star_glyph(0xF005);
constexpr QRgb star_chosen = 0xFFFFFF00;
constexpr QRgb star_unchosen = 0xFF888888;
const QString default_text_size = QStringLiteral("16px");  // for a text size that is not "<digits>px"

}  // namespace

// ---- star rating ----

rt::handle<ratingdialogresult> easydialogs::showratingdialog(const QString& title, int, const QString& yes,
                                                             const QString& no, const QString& cancel)
{
    return rt::start(run_rating(title, yes, no, cancel));
}

QCoro::Task<ratingdialogresult> easydialogs::run_rating(QString title, QString yes, QString no, QString cancel)
{
    rt::view* panel = new_panel(parent_width() - 30, 220);
    // Set only after the layout has loaded, since ratingbar1 may still point at an earlier
    // dialog's bar. As a QPointer it also turns null if the bar is destroyed during the wait.
    QPointer<ratingbar> bar;
    if (panel) {
        try {
            // A failed load is logged and goes no further: the code still goes on to show the
            // panel, and StarResponse comes out as "0".
            rt::layout::load(panel, QStringLiteral("RatingDialog"), this, rating_views.of(*this));
            bar = ratingbar1;
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("easydialogs: ") + QString::fromUtf8(e.what()));
        }
        if (bar)
            bar->set_pictures(ratingbar::glyph_picture(star_glyph, QStringLiteral("FontAwesome"), 30, star_chosen),
                              ratingbar::glyph_picture(star_glyph, QStringLiteral("FontAwesome"), 30, star_unchosen));
        // The field may hold a label from another dialog when this layout did not load, so only a
        // label sitting on this panel is touched.
        if (titlelabel && titlelabel->parent_view() == panel) {
            labelsextra::get().autosizetext(titlelabel, title);
            titlelabel->set_text_color(0xFFFFFFFF);
        }
    }
    const int code = co_await show_content(panel, yes, no, cancel);
    ratingdialogresult r;
    r.Initialize();
    r.ButtonResponse = code;
    r.ButtonValue = caption_for(code, yes, no, cancel);
    // Read after the answer and whatever the button was, so a cancelled dialog also reports its
    // stars. It is a text: four stars give "4".
    r.StarResponse = QString::number(bar ? bar->rating() : 0);
    co_return r;
}

rt::handle<ratingscreeneranddialogresult> easydialogs::askratingquestions_with_screener2(
    const QString& starratingquestion, const QString& starratingdonebuttontext,
    const QString& starratingcancelbuttontext, const QString& ratingprompttext, const QString& ratingdialogtitle,
    const QString& ratebuttontext, const QString& laterbuttontext, const QString& neverbuttontext)
{
    // The order here must match the indexes run_screener unpacks.
    return rt::start(
        run_screener({starratingquestion, starratingdonebuttontext, starratingcancelbuttontext, ratingprompttext,
                      ratingdialogtitle, ratebuttontext, laterbuttontext, neverbuttontext}));
}

// The list is taken by value, so it lives in the coroutine's frame and the references into it stay
// valid across both waits.
QCoro::Task<ratingscreeneranddialogresult> easydialogs::run_screener(QStringList t)
{
    const QString &question = t[0], &done = t[1], &cancel = t[2], &prompt = t[3], &prompt_title = t[4], &rate = t[5],
                  &later = t[6], &never = t[7];
    ratingscreeneranddialogresult result;
    result.Initialize();
    const rt::handle<ratingdialogresult> stars = showratingdialog(question, 5, done, QString(), cancel);
    const ratingdialogresult d = co_await stars;
    rt::log(log_id, QStringLiteral("DialogResult.ButtonResponse = %1").arg(d.ButtonResponse));
    rt::log(log_id, QStringLiteral("DialogResult.ButtonValue = ") + rt::to_text(d.ButtonValue));
    rt::log(log_id, QStringLiteral("DialogResult.StarResponse = ") + d.StarResponse);
    result.StarResponse = d.StarResponse;
    result.ButtonResponse = d.ButtonResponse;
    result.ButtonValue = d.ButtonValue;
    result.ShouldRate = false;
    // Only exactly "5" leads to the second step; "4" returns the first dialog's answer with
    // ShouldRate false. The panel is tested here because it may have gone during the first wait.
    if (d.StarResponse == QLatin1String("5") && theparentpanel) {
        const QImage icon = rt::bitmap::load(rt::folders::assets(), QStringLiteral("icon72.png"));
        // The captions go in as positive, cancel, negative: "never" takes the cancel place and
        // "later" the negative one, which the branches below rely on.
        const rt::handle<int> box =
            rt::msgbox::show(prompt, prompt_title, rate, never, later, icon, this, theparentpanel);
        const int code = co_await box;
        if (code == rt::dialog_host::positive) {
            rt::log(log_id, QStringLiteral("Will rate 5 stars"));
            result.ButtonValue = rate;
        } else if (code == rt::dialog_host::negative) {
            rt::log(log_id, QStringLiteral("Later"));
            result.ButtonValue = later;
        } else if (code == rt::dialog_host::cancel) {
            rt::log(log_id, QStringLiteral("Never"));
            result.ButtonValue = never;
        }
        // The second answer replaces the first. Five stars and then "later" give StarResponse "5",
        // the negative code, the later caption and ShouldRate false.
        result.ButtonResponse = code;
        result.ShouldRate = code == rt::dialog_host::positive;
    }
    co_return result;
}

// ---- web view ----

QString easydialogs::webview_text_page(const QString& text, const QString& textsize)
{
    // The size is put into the style attribute unescaped, so the whole text has to match: "14px"
    // is kept, while "14 px" and "1.5em" fall back to the default.
    static const QRegularExpression size_rule(QStringLiteral(R"(^\d+px$)"));
    QString size = textsize;
    if (!size_rule.match(size).hasMatch()) {
        rt::log(log_id, QStringLiteral("easydialogs: text size \"%1\" refused (it must read like 14px)").arg(textsize));
        size = default_text_size;
    }
    // Escaping turns "a<b" into "a&lt;b", so markup in the text shows as typed. Line breaks in it
    // collapse to spaces, as usual in HTML.
    return QStringLiteral(
               "<font color='white' style='-webkit-user-select: none;font-family:verdana,sans-serif;font-size:") +
           size + QStringLiteral(";'>") + text.toHtmlEscaped() + QStringLiteral("</font>");
}

bool easydialogs::webview_address_allowed(const QString& url)
{
    // Strict parsing makes a malformed address invalid instead of repairing it. QUrl lower-cases
    // the scheme, so "HTTPS" passes too.
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}

rt::handle<dialogresult> easydialogs::showwebviewdialog(const QString& url, const QString& title, bool htmlinurl,
                                                        const QString& yes, const QString& no, const QString& cancel,
                                                        int height, const QString& textsize, QRgb,
                                                        QRgb wvbackgroundcolor)
{
    return rt::start(run_webview(url, title, htmlinurl, yes, no, cancel, height, textsize, wvbackgroundcolor));
}

QCoro::Task<dialogresult> easydialogs::run_webview(QString url, QString title, bool htmlinurl, QString yes, QString no,
                                                   QString cancel, int height, QString textsize, QRgb wvbackgroundcolor)
{
    rt::view* panel = new_panel(parent_width() - 30, height);
    if (panel) {
        // With a parent width of 400 and a height of 300 the panel is 370 by 300, the title 360 by
        // 40 and the web view below it 350 by 260. A height of 40 or less leaves the web view no
        // room.
        const double w = panel->width(), h = panel->height();
        titlelabel = new rt::label;
        titlelabel->set_name(QStringLiteral("titlelabel"));
        webview1 = new rt::web_view;
        webview1->set_name(QStringLiteral("webview1"));
        webview1->set_event(this, QStringLiteral("WebView1"));
        panel->add_view(titlelabel, 5, 0, w - 10, 40);
        panel->add_view(webview1, 10, 40, w - 20, h - 40);
        webview1->set_color(wvbackgroundcolor);
        webview1->set_transparent(true);
        // Pages it shows go only to https addresses.
        webview1->set_navigation_filter([](const QString& to) { return !webview_address_allowed(to); });
        titlelabel->set_text_color(0xFFFFFFFF);
        titlelabel->set_text(title);
        titlelabel->set_alignment(Qt::AlignCenter);
        titlelabel->set_text_size(20);
        titlelabel->set_shrink_to_fit(true);
        // url has two roles: with htmlinurl it is the text to show, otherwise the address to load.
        if (htmlinurl) {
            webview1->load_html(webview_text_page(url, textsize));
        } else if (webview_address_allowed(url)) {
            webview1->load_url(url);
        } else {
            // A refused address does not end the dialog: it goes on to be shown with its title and
            // a web view that was given nothing to load.
            rt::log(log_id, QStringLiteral("easydialogs: address refused (https only): ") + url);
        }
    }
    co_return co_await show_for_result(panel, yes, no, cancel);
}

}  // namespace qv
