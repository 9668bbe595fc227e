/*
 * Holds colour values as plain QRgb fields on one shared object: a flat field for each name in the
 * macro list, a small record of basic colours, and nested records that group log colours by kind
 * of event. Every colour starts as 0 and every record as not initialised. A record's Initialize
 * returns it to that blank state and sets its flag, so it has to run before the colours are
 * assigned, and an outer record's before those of the records inside it.
 */
#pragma once
// colorsextra: colour constants. The sixteen basic colours, 138 CSS named colours (tan is
// `tancolor`; no fuchsia, indianred, rebeccapurple or "grey" spellings) and the log colours by
// kind of event. All opaque; set once by globals().
#include <QRgb>

#include "platform/modules.h"

// The named colours in declaration order.
// clang-format off
#define QV_NAMED_COLOURS(X)                                                                                            \
    X(maroon)                                                                                                          \
    X(darkred)                                                                                                         \
    X(brown) X(firebrick) X(crimson) X(red) X(tomato) X(coral) X(lightcoral) X(darksalmon) X(salmon) X(lightsalmon) X( \
        orangered) X(darkorange) X(orange) X(gold) X(darkgoldenrod) X(goldenrod) X(palegoldenrod) X(darkkhaki)         \
        X(khaki) X(olive) X(yellow) X(yellowgreen) X(darkolivegreen) X(olivedrab) X(lawngreen) X(chartreuse) X(        \
            greenyellow) X(darkgreen) X(green) X(forestgreen) X(lime) X(limegreen) X(lightgreen) X(palegreen)          \
            X(darkseagreen) X(mediumspringgreen) X(springgreen) X(seagreen) X(mediumaquamarine) X(mediumseagreen) X(   \
                lightseagreen) X(darkslategray) X(teal) X(darkcyan) X(aqua) X(cyan) X(lightcyan) X(darkturquoise)      \
                X(turquoise) X(mediumturquoise) X(paleturquoise) X(aquamarine) X(powderblue) X(cadetblue) X(steelblue) \
                    X(cornflowerblue) X(deepskyblue) X(dodgerblue) X(lightblue) X(skyblue) X(lightskyblue)             \
                        X(midnightblue) X(navy) X(darkblue) X(mediumblue) X(blue) X(royalblue) X(blueviolet) X(indigo) \
                            X(darkslateblue) X(slateblue) X(mediumslateblue) X(mediumpurple)                           \
                                X(darkmagenta) X(darkviolet) X(darkorchid) X(mediumorchid) X(purple)                   \
                                    X(thistle) X(plum) X(violet) X(magenta) X(orchid) X(mediumvioletred) X(            \
                                        palevioletred) X(deeppink) X(hotpink) X(lightpink) X(pink) X(antiquewhite)     \
                                        X(beige) X(bisque) X(blanchedalmond) X(wheat) X(cornsilk) X(lemonchiffon) X(   \
                                            lightgoldenrodyellow) X(lightyellow)                                       \
                                            X(saddlebrown) X(sienna) X(chocolate) X(peru) X(sandybrown)                \
                                                X(burlywood) X(tancolor) X(rosybrown) X(moccasin) X(navajowhite)       \
                                                    X(peachpuff) X(mistyrose) X(lavenderblush) X(linen)                \
                                                        X(oldlace) X(papayawhip) X(seashell) X(mintcream) X(slategray) \
                                                            X(lightslategray)                                          \
                                                                X(lightsteelblue) X(lavender) X(floralwhite)           \
                                                                    X(aliceblue) X(ghostwhite) X(honeydew) X(ivory)    \
                                                                        X(azure) X(snow) X(black) X(dimgray)           \
                                                                            X(gray) X(darkgray) X(silver) X(lightgray) \
                                                                                X(gainsboro) X(whitesmoke) X(white)
// clang-format on

namespace qv {

// The named colours are direct members, read as get().green, while an event colour needs its full
// path, such as get().xpcodingcolors.XPPages.XPPage_Create. The fields are public and writable, so
// an assignment anywhere changes the colour for every later reader.
class colorsextra : public rt::code_module {
    Q_OBJECT
public:
    static colorsextra& get();
    void globals() override;

    // These names differ from the flat ones by their capital letter: basiccolors.Green and green
    // are separate fields, and setting one leaves the other as it was.
    struct basic {
        bool IsInitialized = false;
        // A QRgb of 0 has an alpha of 0 too, so a colour read before it is assigned is fully
        // transparent, not opaque black, which is 0xff000000.
        QRgb Black = 0, White = 0, Red = 0, Lime = 0, Blue = 0, Yellow = 0, Cyan = 0, Magenta = 0, Silver = 0, Gray = 0,
             Maroon = 0, Olive = 0, Green = 0, Purple = 0, Teal = 0, Navy = 0;
        // Assigning {} builds a new record from the defaults above and puts it over this one, so
        // colours set earlier are lost: a Red of 0xffff0000 is 0 afterwards.
        void Initialize()
        {
            *this = {};
            // Has to follow the reset, which has just put the flag back to false.
            IsInitialized = true;
        }
    };
    struct iosonlytype {
        // The flag tells only that Initialize has run; it is true whether or not the colours below
        // have been given values since.
        bool IsInitialized = false;
        QRgb Application_Start = 0, Application_Active = 0, Application_Foreground = 0, Application_Background = 0,
             Page_Resize = 0;
        void Initialize()
        {
            *this = {};
            IsInitialized = true;
        }
    };
    struct androidonlytype {
        bool IsInitialized = false;
        QRgb Activity_Create = 0, Activity_Pause = 0, Activity_Resume = 0, Activity_KeyPress = 0;
        void Initialize()
        {
            *this = {};
            IsInitialized = true;
        }
    };
    struct pagestype {
        bool IsInitialized = false;
        QRgb XPPage_Create = 0, XPPage_Appear = 0, XPPage_Disappear = 0, XPPage_Resize = 0;
        void Initialize()
        {
            *this = {};
            IsInitialized = true;
        }
    };
    struct pagescustomtype {
        bool IsInitialized = false;
        QRgb UI_Create = 0, UI_Restore_State = 0, UI_Save_State = 0, Process_Resume = 0, XPPage_SmallResize = 0;
        void Initialize()
        {
            *this = {};
            IsInitialized = true;
        }
    };
    struct adeventstype {
        bool IsInitialized = false;
        QRgb Loaded = 0, FailedToLoad = 0, Dismissed = 0, Clicked = 0, Rewarded = 0, General = 0;
        void Initialize()
        {
            *this = {};
            IsInitialized = true;
        }
    };
    struct eventstype {
        bool IsInitialized = false;
        QRgb Timer_Tick = 0, View_Clicked = 0, Value_Changed = 0, Other = 0;
        void Initialize()
        {
            *this = {};
            IsInitialized = true;
        }
    };
    struct codingtype {
        bool IsInitialized = false;
        iosonlytype ios;
        androidonlytype android;
        pagestype XPPages;
        pagescustomtype xpPagesCustom;
        adeventstype AdEvents;
        eventstype Events;
        // Fresh sub-records, not initialised yet.
        void Initialize()
        {
            *this = {};
            // Covers this record alone: the reset has put the flags of the six sub-records back to
            // false, so each needs its own Initialize after this one. Calling this again later
            // wipes the colours of all six.
            IsInitialized = true;
        }
    };

    basic basiccolors;
// Turns each list entry into a field: X(maroon) becomes QRgb maroon = 0. A name added to the list
// is a member with no other edit here, and a name listed twice does not compile.
#define QV_DECLARE_COLOUR(n) QRgb n = 0;
    QV_NAMED_COLOURS(QV_DECLARE_COLOUR)
#undef QV_DECLARE_COLOUR
    codingtype xpcodingcolors;

private:
    // Private, so that code outside the class cannot make a second set of colours that differs
    // from the one get() hands out.
    colorsextra();
};

}  // namespace qv
