/*
 * Plays the part of a real game in the engine's tests. Each creation of the page makes a fresh
 * configuration, lets the test's configure hook change it and hands it to a new stepgame, which
 * then calls back into this same object. The callbacks append text to one shared list, so a test
 * can check their order as well as their presence. The trial callback draws a stimulus and marks
 * the right button, on which the later judging rests. Hooks and flags are read when they are
 * needed, so a test may change them while the game runs.
 */
#pragma once
// A game module for the engine's tests: a page module that builds a stepgame in its page and
// answers the whole callback contract, recording every callback it receives as text
// ("GameTrial(3,false)", "answered(true)", ...). Tests shape its configuration and choices.
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "engine/game_callbacks.h"
#include "engine/stepgame.h"
#include "pages/activityclass.h"
#include "pages/page_module.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"

namespace qv::test {

// The module outlives the engines it builds: a rebuilt page replaces engine, while the recorded
// calls, trials_drawn and the hooks carry over from one engine to the next.
class test_game : public page_module, public game_callbacks {
public:
    explicit test_game(const QString& name = QStringLiteral("TestGame")) : page_module(name) {}

    // The configuration of every engine the page builds (after the defaults below).
    std::function<void(gamedatainfo&)> configure;
    // The button that is right in a trial (1-based; AnswerByVal games answer with its text).
    std::function<int(int trial)> correct_button = [](int) { return 1; };
    // Extra work of the trial sub (after the stimulus is drawn).
    std::function<void(int trial, bool resume)> on_trial;
    bool with_answered = true;         // has_answered()
    bool with_response_click = false;  // has_response_click()
    bool judges_itself = false;        // response_click answers through the engine
    bool keep_old_engines = false;     // a rebuilt page keeps the earlier engine alive
    QString result_html = QStringLiteral("<p>test</p>");

    // Null until the page is first created; g() dereferences it unchecked, so the page must be
    // open first.
    std::unique_ptr<stepgame> engine;
    // Filled in the order of replacement, the latest at the back, and only while keep_old_engines
    // is set.
    std::vector<std::unique_ptr<stepgame>> old_engines;
    QStringList calls;
    QList<qint64> answer_rts;           // the engine's reaction time (ms) as each answer is announced
    std::function<void()> on_answered;  // extra work of the "answered" sub
    int trials_drawn = 0;

    stepgame& g() { return *engine; }

    // Empties the record as it returns it, so the next check sees only what came after this call.
    QStringList take_calls()
    {
        QStringList out = calls;
        calls.clear();
        return out;
    }
    // The calls of a kind ("GameTrial", "answered", ...).
    QStringList calls_of(const QString& kind) const
    {
        QStringList out;
        // Matches by prefix: "answered" finds both answered(true) and answered(false), and
        // "GameTrial" does not catch "GameTimer_Tick".
        for (const QString& c : calls)
            if (c.startsWith(kind))
                out << c;
        return out;
    }

    void activity_create(bool first_time) override
    {
        calls << QStringLiteral("activity_create(%1)").arg(first_time ? "true" : "false");
        auto config = gamedatainfo::make();
        config->CallingActivity = activity;
        config->CallingObject = this;
        config->CallingActivityName = QStringLiteral("TestGame");
        config->GameName = QStringLiteral("Test Game");
        config->TopScoresString = QStringLiteral("ATTENTION");
        config->Buttons = 2;
        config->BaseColor = 0xFF1B5E20;
        config->BackColor = 0xFF2E7D32;
        config->ButtonColor = 0xFF1565C0;
        config->TrialCount = 10;
        config->FeedbackMs = 300;
        config->ISIMs = 200;
        config->GameTime = 120;
        config->FirstTime = first_time;
        // Runs after the defaults, so a test's values win, and before the engine gets the
        // configuration.
        if (configure)
            configure(*config);
        // Without the move, the assignment below destroys the earlier engine. The new one is
        // constructed first, so for a moment both exist.
        if (engine && keep_old_engines)
            old_engines.push_back(std::move(engine));
        engine = std::make_unique<stepgame>();
        // Called only once engine holds the new object, so a callback made from inside would reach
        // the new engine and not the replaced one.
        engine->initialize(config);
    }
    void activity_pause(bool user_closed) override
    {
        page_module::activity_pause(user_closed);
        if (engine)
            engine->activitypause(user_closed);
    }
    void activity_resume() override
    {
        if (engine)
            engine->activityresume();
    }

    void game_trial(int trial, bool resume) override
    {
        calls << QStringLiteral("GameTrial(%1,%2)").arg(trial).arg(resume ? "true" : "false");
        ++trials_drawn;
        stepgame& e = *engine;
        auto* stimulus = new rt::label;
        stimulus->set_name(QStringLiteral("stimulus"));
        stimulus->set_text(QStringLiteral("Trial %1").arg(trial + 1));
        stimulus->set_text_size(40);
        stimulus->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
        stimulus->set_text_color(0xFF5A5A5A);
        rt::view* panel = e.panels.StimuliPanel;
        // The stimulus takes the middle half of the panel: with a height of 400 it starts at 100
        // and is 200 high.
        panel->add_view(stimulus, 0, panel->height() / 4, panel->width(), panel->height() / 2);
        // Trials count from 0 and buttons from 1.
        const int right = correct_button(trial);
        switch (e.configdata->Buttons) {
            case 4:
                e.set4buttontext(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
                e.setcorrect4button(right);
                // Button 1 gives "A", button 3 gives "C", the same text as on the button, as
                // answering by value needs.
                e.ongoinggameinfo.CurrentAnswer = QString(QChar(u'A' + right - 1));
                break;
            case 2:
                e.set2buttontext(QStringLiteral("Left"), QStringLiteral("Right"));
                e.setcorrect2button(right);
                e.ongoinggameinfo.CurrentAnswer = right == 1 ? QStringLiteral("Left") : QStringLiteral("Right");
                break;
            case 1:
                e.set1buttontext(QStringLiteral("Go"));
                // With a single button, every number but 1 is passed on as 0. CurrentAnswer is
                // left as it was.
                e.setcorrect2button(right == 1 ? 1 : 0);
                break;
            default:
                break;
        }
        // Comes last, so a test can override the buttons and the answer set above.
        if (on_trial)
            on_trial(trial, resume);
    }
    void on_game_start() override { calls << QStringLiteral("OnGameStart"); }
    void create_stimuli_views(bool refresh) override
    {
        calls << QStringLiteral("CreateStimuliViews(%1)").arg(refresh ? "true" : "false");
    }
    bool has_answered() const override { return with_answered; }
    void answered(bool correct) override
    {
        calls << QStringLiteral("answered(%1)").arg(correct ? "true" : "false");
        // Read before on_answered, which may move the clock and so change the reaction time.
        answer_rts << engine->reactiontime();
        if (on_answered)
            on_answered();
    }
    bool has_response_click() const override { return with_response_click; }
    void response_click(rt::label* sender) override
    {
        calls << QStringLiteral("Response_Click(%1)").arg(sender ? sender->name() : QStringLiteral("null"));
        // The engine announces its verdict from inside these calls, so "Response_Click" is
        // recorded before "answered".
        if (judges_itself && sender) {
            if (sender->tag() == QVariant(QStringLiteral("correct")))
                engine->answercorrect();
            else
                engine->answerincorrect();
        }
    }
    void before_interstimulus_interval() override { calls << QStringLiteral("BeforeInterstimulusInterval"); }
    void after_interstimulus_interval() override { calls << QStringLiteral("AfterInterstimulusInterval"); }
    void gametimer_tick() override { calls << QStringLiteral("GameTimer_Tick"); }
    QString build_result_html() override
    {
        calls << QStringLiteral("BuildResultHtml");
        return result_html;
    }
};

}  // namespace qv::test
