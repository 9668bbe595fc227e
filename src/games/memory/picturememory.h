#pragma once
// The face and object memory games: study three pages of nine pictures, then tell the studied
// ones among new ones, on grids of nine ("Finished") or one picture at a time ("Yes" / "No").
// Each page is thin: it fills the game's identity and trial fields and hands them, with the
// picture set and the prompts, to a memorygamepagetype, which plays the game and receives the
// engine's callbacks.
#include <QPointer>
#include <QString>

#include "engine/memorygamepagetype.h"
#include "pages/page_module.h"

namespace qv {

// One of the games: its page, score key and name, and how the list game plays it.
struct picture_memory_declaration {
    QString page_key;  // the catalogue's "acttxt"
    QString score_key;
    QString game_name;
    QString prefix;  // picture files: prefix + number + ".jpg"
    int pool = 0;    // pictures 1..pool
    QString memory_prompt;
    QString recall_prompt;
    int study_seconds = 15;
    bool single = false;         // one picture at a time, "Yes" / "No"
    bool logs_creation = false;  // a log line when the page is created
};

class picturememory : public page_module {
    Q_OBJECT
public:
    explicit picturememory(const picture_memory_declaration& d);

    void globals() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;
    void activity_resume() override;

    const picture_memory_declaration& declaration() const { return *declaration_; }
    // The game object of the page (a new one at every build; the engine's callbacks go to it).
    QPointer<memorygamepagetype> memorygame;

private:
    // Drops the game object after the current event: it may be the caller (Restart).
    void retire_game();

    const picture_memory_declaration* declaration_;
};

// The four games' page modules, each a single instance.
template <const picture_memory_declaration& D>
class picture_memory_page : public picturememory {
public:
    static picture_memory_page& get()
    {
        static picture_memory_page m;
        return m;
    }

private:
    picture_memory_page() : picturememory(D) {}
};

extern const picture_memory_declaration facememory1_declared;
extern const picture_memory_declaration facememory2_declared;
extern const picture_memory_declaration objectmemory1_declared;
extern const picture_memory_declaration objectmemory2_declared;

using facememory1 = picture_memory_page<facememory1_declared>;
using facememory2 = picture_memory_page<facememory2_declared>;
using objectmemory1 = picture_memory_page<objectmemory1_declared>;
using objectmemory2 = picture_memory_page<objectmemory2_declared>;

}  // namespace qv
