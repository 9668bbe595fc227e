#pragma once
// The whole start for the readable-text tests: a player of an earlier run (the menu asks nothing),
// one of the 13 languages, light or dark, and the window at each of the shared sizes in turn.
#include <string>

#include "../games_list/games_list_fixture.h"
#include "readable_text.h"

namespace qv::test::readable {

// A language in a look: dark for every other language, so that the pictures show both.
struct look {
    language lang;
    bool dark;
    std::string name() const { return std::string(lang.code) + (dark ? "_dark" : ""); }
};
inline void PrintTo(const look& l, std::ostream* os) { *os << l.name(); }

// The 13 languages, every other one dark.
inline std::vector<look> looks()
{
    std::vector<look> out;
    bool dark = false;
    for (const language& l : languages) {
        out.push_back({l, dark});
        dark = !dark;
    }
    return out;
}

// A language's look (the first one where none has that code).
inline look look_of(const char* code)
{
    for (const look& l : looks())
        if (std::string(l.lang.code) == code)
            return l;
    return looks().front();
}

class pages_test : public games_list_test, public ::testing::WithParamInterface<look> {
protected:
    // The window at that size, its layout settled.
    void show_at(const window_size& s)
    {
        resize_window(s.w, s.h);
        settle();
        advance(200);
        settle();
    }
    void start_in(const look& l)
    {
        store(QStringLiteral("playername"), QStringLiteral("Ann"));
        store(QStringLiteral("uniqueid"), QStringLiteral("ID-1"));
        store(QStringLiteral("age"), QStringLiteral("25-30"));
        store(QStringLiteral("yob"), 1996);
        games_list_test::start({.lang = l.lang.number, .dark = l.dark});
        advance(10);
    }
    // Minimised and restored, as a person leaves the window for a while: a game in play pauses.
    void minimise_and_restore()
    {
        pagestack::get().application_background();
        settle();
        advance(200);
        pagestack::get().application_foreground();
        settle();
        advance(300);
    }
    // "<look> <width>x<height>", for messages and picture names.
    std::string where(const window_size& s) const { return GetParam().name() + " " + name_of(s); }
    // The Training Center at a window size; the first size opens it from the menu.
    void show_training_center_at(const window_size& s, bool& opened)
    {
        resize_window(s.w, s.h);
        if (!opened) {
            click(QStringLiteral("pnlback1"));
            settle();
            advance(300);
        }
        opened = true;
        settle();
    }
    // The games list at a window size; the first size opens it from the menu.
    void show_games_list_at(const window_size& s, bool& opened)
    {
        resize_window(s.w, s.h);
        if (!opened)
            click(QStringLiteral("pnlback3"));
        opened = true;
        settle();
        advance(200);
        settle();
    }
    QString png_name(const char* page, const window_size& s) const
    {
        return QStringLiteral("readable_%1_%2_%3.png")
            .arg(QLatin1String(page), QString::fromStdString(GetParam().name()), QString::fromStdString(name_of(s)));
    }
};

}  // namespace qv::test::readable
