#pragma once
// The Training Center's game choice and the composite score over a list of games.
//
// Games the player has never played come first, one at random. Once all are played the played
// games are ranked by the standard score of their latest play and cut into thirds (best,
// middle, weakest); each request deals one game at random from the next third in the rotation
// top, middle, bottom, passing over empty thirds. The deck (per player, "topthird",
// "middlethird", "bottomthird") and the rotation (persistent key id + "lastthird" + langno)
// survive restarts; an empty deck is built again from the scores as they are then.
//
// Two identifiers meet here: game keys (catalogue "topscore", the GAME of the scores, the
// exclusion lists) and activity names (catalogue "acttxt", the game's page; the deck and the
// unplayed list hold them).
#include <QString>
#include <optional>

#include "containers/orderedmap.h"
#include "data/dbutils2.h"
#include "misc/howtodata.h"
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

class tc_funcs : public rt::code_module {
    Q_OBJECT
public:
    static tc_funcs& get();
    void globals() override;

    // Deals the next game and returns it for the how-to page; a record that is not initialised
    // when nothing can be proposed (the player has been told). Every call changes the stored
    // deck: never call it merely to look. Retry is the module's own second attempt, which
    // leaves the player's exclusions out (they stay stored).
    howtodata getnexttcgame(bool retry);
    // The same choice, handed to the how-to page by name ("Show_HowTo", delayed).
    QString startnexttcgame();

    rt::list getunplayedgames();
    // Loads the deck from the stored lists, or builds it when all three are empty (or cannot be
    // read: the person is told).
    QString populatethirds();
    // Stores the deck, unless the stored one could not be read.
    QString persistthirds();
    // Activity names of the played games, highest standard score of the latest play first.
    rt::list getlastplayedsorted();
    rt::list gettopthird(const rt::list& sorted) const;
    rt::list getmiddlethird(const rt::list& sorted) const;
    rt::list getbottomthird(const rt::list& sorted) const;

    // Game keys of retired games and games not offered in the current language.
    rt::list getdeprecatedgames();
    // The games lists hide these: the retired games the current player never played.
    rt::list getdeprecatedgamestoexclude();
    // Game keys the player has scores for that the catalogue does not list.
    rt::list getunsupportedgames();
    rt::list removeplayedgames(const rt::list& games);
    // Removes from list1 (in place) the first equal element of each element of list2.
    static rt::list listsubtract(rt::list list1, const rt::list& list2);
    // The decimal text of value with "0" put in front up to length characters (-5, 3 -> "0-5").
    static QString add_lead_zeros(int value, int length);
    // Loads the catalogue and the player's score data when either is missing.
    QString checkgamescursor();

    // The composite of the player's playcount-th play of each game: "raw", "z", "ss",
    // "percentile", "classification", "games" and "extra" = "VPMAX" when checkvpmax holds.
    // Without a composite (no play, no norms, norms whose SDs add up to 0) "ss" is -1000 and
    // "z" is absent.
    orderedmap calccompositebygamelist(const rt::list& games, int playcount);
    // Whether games holds "VOCABULARYPOWER" and the player scored exactly 40 at that play of it.
    bool checkvpmax(const rt::list& games, int playcount);

    // ---- module globals ----
    rt::list topthird, middlethird, bottomthird;
    // The stored deck could not be read: the deck in memory is dealt from and not stored.
    bool deck_unread = false;
    int recursioncount = 0;

private:
    tc_funcs();
    // One game dealt (unplayed first, then the deck), its catalogue row with the activity name
    // and the third it came from (0 unplayed); nullopt when nothing can be proposed.
    struct dealt {
        QString activity;
        rowmap row;
    };
    std::optional<dealt> deal(bool with_user_exclusions, bool log_steps);
    rt::list unplayed_games(bool with_user_exclusions);
    // populatethirds; true when the deck was built from the scores.
    bool load_or_build_deck(bool with_user_exclusions);
    // Played games ranked as getlastplayedsorted, as (game key, activity name).
    QList<std::pair<QString, QString>> ranked_games(bool with_user_exclusions);
    rt::list catalogue_exclusions();
    rt::list user_exclusions();
    howtodata record_of(const dealt& d, bool with_key_and_area) const;
    QString lastthird_key() const;
    // The SUM or the single SCORE1 of the player's playcount-th play of the games.
    QVariant play_query(const QString& column, const rt::list& games, int playcount);
};

}  // namespace qv
