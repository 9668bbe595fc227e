#pragma once
// The divided-attention game's category pictures that no other set draws: playing cards
// ("category_cards1.jpg" .. "category_cards12.jpg"), dice ("category_dice1-11.jpg"), people
// ("category_people1-14.jpg", Noto Color Emoji portraits) and tools ("categorytools1-12.jpg",
// emoji tools). Every family has its own backdrop, so a picture reads as its family at a glance.
// Drawn deterministically, 256 x 256.
#include <QString>
#include <QStringList>

namespace qv::tools {

class category_set {
public:
    static constexpr int card_count = 12;
    static constexpr int dice_count = 11;
    static constexpr int people_count = 14;
    static constexpr int tool_count = 12;
    static constexpr int picture_size = 256;

    static QStringList files();
    // Draws every picture into dir (the fonts must be loaded). Throws std::runtime_error on failure.
    static void write(const QString& dir);
};

}  // namespace qv::tools
