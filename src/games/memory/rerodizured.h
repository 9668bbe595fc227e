#pragma once
// "Rerodi Zured": 18 pairs of symbol cards lie face up; the player taps matching pairs, and the
// board is shuffled after every pair found. A card of a found pair tapped again is an error;
// three errors or the last pair end the game.
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>

#include "engine/grid_game_page.h"
#include "platform/coro.h"

namespace qv {

class griditem;

class rerodizured : public grid_game_page {
    Q_OBJECT
public:
    static rerodizured& get();

    void activity_create(bool first_time) override;
    void page_closed() override;

    void on_game_start() override;
    void game_trial(int trial, bool resume) override;
    void grid_response_click(griditem* item, const QString& tag) override;

    QStringList allbitmaps;                   // card keys "n-1" / "n-2" in board order
    QHash<QString, QImage> allbitmapsloaded;  // card key to picture
    QStringList responselist;                 // found cards, then the selected first card
    QStringList currentwrong;                 // wrong taps since the last shuffle
    QStringList totalwronglist;               // every wrong tap of the game

private:
    rerodizured();
    QCoro::Task<void> judge(griditem* item, QString tag);
    void show_current_feedback();
    QString selected_item() const;
    void selected_item(const QString& key);
    void mark_selected(griditem* item, QRgb highlight, QRgb panel);
    void wrong(griditem* item, const QString& tag);
    static QString symbol_of(const QString& key) { return key.section(QLatin1Char('-'), 0, 0); }
};

}  // namespace qv
