/*
 * Draws a black button over the whole custom view and turns a tap into a sign-in with the provider
 * "apple". The tap only starts the flow; its outcome arrives later through the callbacks of the
 * account object's authentication service.
 */
#include "accounts/appleauthbutton.h"

#include "accounts/dbuseraccount.h"
#include "accounts/oauth_signin.h"
#include "platform/log.h"
#include "platform_ui/layout.h"

namespace qv {

namespace {
constexpr int log_id = 15085;
// The constant exists for its initialiser, which registers the kind during static initialisation,
// so layouts loaded later can create the view by this name.
const bool registered = [] {
    rt::layout::register_custom_view<appleauthbutton>(QStringLiteral("appleauthbutton"));
    return true;
}();
}  // namespace

void appleauthbutton::designercreateview(rt::view* base, rt::label* designer_label, const QVariantMap&)
{
    mbase = base;
    btn = new rt::depth_button;
    btn->set_name(QStringLiteral("btnapple"));
    btn->set_colors(0xFF000000, 0xFF3A3A3A);
    btn->set_text_color(0xFFFFFFFF);
    if (designer_label) {
        btn->set_text(designer_label->text());
        btn->set_text_size(designer_label->text_size());
    }
    btn->set_tag(QStringLiteral("SkipTheme"));
    connect(btn, &rt::view::clicked, this, &appleauthbutton::handleAuthorizationAppleIDButtonPress);
    base->add_view(btn, 0, 0, base->width(), base->height());
}

void appleauthbutton::base_resize(double width, double height)
{
    if (btn)
        btn->set_frame(0, 0, width, height);
}

void appleauthbutton::handleAuthorizationAppleIDButtonPress()
{
    rt::log(log_id, QStringLiteral("handleAuthorizationAppleIDButtonPress"));
    // A new nonce for each tap, passed on raw: sign_in_with does the hashing, so hashing it here
    // would hash it twice.
    non_ce = randomNonce(32);
    if (!dbuseraccount::instance().auth.sign_in_with(QStringLiteral("apple"), non_ce))
        rt::log(log_id, QStringLiteral("error: no provider \"apple\""), 0xFFFF0000);
}

QString appleauthbutton::randomNonce(int length) { return oauth::random_nonce(length); }

QString appleauthbutton::stringBySha256HashingString(const QString& text) { return oauth::sha256_hex(text); }

}  // namespace qv
