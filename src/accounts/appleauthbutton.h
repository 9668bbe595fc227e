#pragma once
// appleauthbutton: the provider button of the account page (custom kind "appleauthbutton"). A
// tap runs the provider sign-in "apple" in the system browser with a fresh nonce: the provider
// gets its SHA-256, the authentication service checks the ID token against it. The button
// raises no event of its own; a verified user reaches the account object through the service.
#include <QPointer>
#include <QString>

#include "platform_ui/custom_view.h"
#include "platform_ui/depth_button.h"

namespace qv {

class appleauthbutton : public rt::custom_view {
    Q_OBJECT
public:
    void designercreateview(rt::view* base, rt::label* designer_label, const QVariantMap& props) override;
    void base_resize(double width, double height) override;
    void handleAuthorizationAppleIDButtonPress();

    static QString randomNonce(int length);
    static QString stringBySha256HashingString(const QString& text);

    QPointer<rt::view> mbase;
    QPointer<rt::depth_button> btn;
    QString non_ce;  // the raw nonce of the latest tap
};

}  // namespace qv
