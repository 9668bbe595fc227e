#pragma once
// The records of a theme (a panel body, a button, text entry colours, text colours, one colour
// set, a whole theme), the halo settings of the ripple overlays, and the platform's named
// colours the palettes use. Every record's Initialize() marks it initialised and zeroes it,
// giving each record-valued field a fresh record that is not initialised yet.
#include <QRgb>

namespace qv {

// The platform's named colours (not the basic colours of colorsextra).
namespace xcolors {
constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Gray = 0xFF888888;
constexpr QRgb LightGray = 0xFFCCCCCC;
constexpr QRgb DarkGray = 0xFF444444;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Green = 0xFF00FF00;
constexpr QRgb Transparent = 0x00000000;
}  // namespace xcolors

struct backgroundproperties {
    bool IsInitialized = false;
    QRgb BackgroundColor = 0;
    QRgb BorderColor = 0;
    int BorderWidth = 0;
    int CornerRadius = 0;
    void Initialize()
    {
        *this = {};
        IsInitialized = true;
    }
};

struct buttonproperties {
    bool IsInitialized = false;
    QRgb TextColor = 0;
    backgroundproperties ButtonBackgroundProperties;
    void Initialize()
    {
        *this = {};
        IsInitialized = true;
    }
};

struct edittextproperties {
    bool IsInitialized = false;
    QRgb TextColor = 0;
    QRgb TextHintColor = 0;
    QRgb BackgroundColor = 0;
    void Initialize()
    {
        *this = {};
        IsInitialized = true;
    }
};

struct textthemecolors {
    bool IsInitialized = false;
    QRgb TextColor = 0;
    QRgb TitleTextBackgroundColor = 0;
    QRgb TitleTextColor = 0;
    QRgb EmphasisTextColor = 0;
    void Initialize()
    {
        *this = {};
        IsInitialized = true;
    }
};

struct basethemecolors {
    bool IsInitialized = false;
    backgroundproperties PanelBackgroundProperties;
    buttonproperties DefaultButtonProperties;
    buttonproperties ConfirmButtonProperties;
    buttonproperties CancelButtonProperties;
    buttonproperties ClearButtonProperties;
    buttonproperties WebButtonProperties;
    textthemecolors TextProperties;
    QRgb DividerPanelColor = 0;
    edittextproperties EditTextColors;
    void Initialize()
    {
        *this = {};
        IsInitialized = true;
    }
};

struct appearancetheme {
    bool IsInitialized = false;
    basethemecolors BasePanelColors;  // the page panel and everything outside forms and button bars
    basethemecolors FormPanelColors;  // panels tagged "Form" and their content
    basethemecolors ButtonBarColors;  // panels tagged "ButtonBar" and their content
    void Initialize()
    {
        *this = {};
        IsInitialized = true;
    }
};

struct rippleoverlayproperties {
    bool IsInitialized = false;
    bool Enabled = false;
    int Radius = 0;
    int Duration = 0;
    bool Async = false;
    void Initialize()
    {
        *this = {};
        IsInitialized = true;
    }
};

}  // namespace qv
