#pragma once
// "Voviza Dezive": coloured shapes with digits are shown one after another; the player taps the
// digits in order on a digit pad, then the shapes in order on a shape pad. The length grows after
// a flawless trial and shrinks after a failed shape phase. Ten trials.
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "engine/gridresponse.h"
#include "engine/stepgame_page.h"
#include "platform/coro.h"
#include "platform/lifetime.h"
#include "ui/layeredimageview.h"

namespace qv {

class griditem;

class vovizadezive : public stepgame_page {
    Q_OBJECT
public:
    static vovizadezive& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;

    void game_trial(int trial, bool resume) override;
    void grid_response_click(griditem* item, const QString& tag);

    static const QStringList colorsarr;
    static constexpr int totalshapes = 6;
    static constexpr int show_ms = 2000;
    static constexpr int blank_ms = 500;

    std::unique_ptr<gridresponse> grid;
    QStringList images;
    bool wronganswer = false;
    QPointer<rt::view> presentation;  // the panel of the item being shown

    // The largest size, at most `largest`, at which the label's digit lies on the shape's clear
    // inside (the picture stretched over the label), a little clear of its outline.
    static double digit_size(const QImage& shape, const rt::label* l, double largest);

private:
    vovizadezive();
    void loadshapefilenames();
    QCoro::Task<void> showlist(QPointer<rt::view> p, int startnum, quint64 generation);
    void getresponse1(bool resume);
    void getresponse2(bool resume);
    QCoro::Task<void> judge(griditem* item, QString tag);
    static rt::list createnumberlist(int count);
    static rt::list createshapelist(int count);
    void message(const QString& text);
    void phase_message();
    // Ends a presentation still waiting (a pause, or a newer trial).
    void stop_presentation();

    std::unique_ptr<layeredimageview> item_view_;
    rt::lifetime presenting_;
    quint64 generation_ = 0;
};

}  // namespace qv
