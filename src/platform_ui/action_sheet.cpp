#include "platform_ui/action_sheet.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <memory>

#include "platform_ui/button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/fonts.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/text_field.h"
#include "platform_ui/view.h"

namespace qv::rt {

namespace {

constexpr double row = 44;
constexpr double search_height = 40;
constexpr int searchable_from = 20;  // choices
// The choice's text reads 4.5:1 on its fill (on #48484A it read 4.12:1).
constexpr QRgb choice_text = 0xFF64B5F6;
constexpr QRgb choice_fill = 0xFF424244;

// The choices whose text holds the search text (any case), in their order. Only the rows on
// screen are ever drawn, so a list of any length opens at once.
class choices_model : public QAbstractListModel {
public:
    explicit choices_model(QStringList all, QObject* parent) : QAbstractListModel(parent), all_(std::move(all))
    {
        set_filter({});
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(shown_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(shown_.size()))
            return {};
        return all_[shown_[index.row()]];
    }
    // The position in all choices of the row shown at r (-1 for none).
    int choice_at(int r) const { return r >= 0 && r < int(shown_.size()) ? shown_[r] : -1; }
    void set_filter(const QString& text)
    {
        beginResetModel();
        shown_.clear();
        for (int i = 0; i < all_.size(); ++i)
            if (text.isEmpty() || all_[i].contains(text, Qt::CaseInsensitive))
                shown_.push_back(i);
        endResetModel();
    }

private:
    QStringList all_;
    std::vector<int> shown_;
};

// The keys of the long sheet: Enter picks the current choice (from the search field too), the
// arrows leave the search field for the list and come back above its first row, and typing in
// the list goes on in the search field. Other keys go on to the dialog (Escape closes it).
class sheet_keys : public QObject {
public:
    sheet_keys(QListView* list, QLineEdit* search, std::function<void(int)> pick)
        : QObject(list), list_(list), search_(search), pick_(std::move(pick))
    {
        list->installEventFilter(this);
        if (search)
            search->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const int rows = list_->model()->rowCount();
        const int current = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == search_ && current < 0 && rows > 0)
                pick_(0);
            else if (current >= 0)
                pick_(current);
            return true;
        }
        if (o == search_) {
            if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_PageDown) && rows > 0) {
                if (current < 0)
                    list_->setCurrentIndex(list_->model()->index(0, 0));
                list_->setFocus(Qt::OtherFocusReason);
                return true;
            }
            return false;
        }
        if (!search_)
            return false;
        if (k->key() == Qt::Key_Up && current <= 0) {
            search_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        const bool command = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!command && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            search_->setFocus(Qt::OtherFocusReason);
            search_->insert(k->text());
            return true;
        }
        return false;
    }

private:
    QListView* list_;
    QLineEdit* search_;  // nullptr: no search field
    std::function<void(int)> pick_;
};

// A button per choice, the keyboard starting at the first.
view* choice_buttons(const QStringList& choices, double w, dialog_host* host, const std::shared_ptr<int>& chosen)
{
    auto* content = new view;
    content->set_name(QStringLiteral("sheetchoices"));
    content->set_frame(0, 0, w, row * choices.size());
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new button;
        b->set_name(QStringLiteral("choice%1").arg(i));
        b->set_text(choices[i]);
        b->set_text_size(17);
        b->set_text_color(choice_text);
        b->set_color_and_border(choice_fill, 0, 0, 8);
        b->setFocusPolicy(Qt::StrongFocus);  // arrows and Tab go from choice to choice
        QObject::connect(b, &view::clicked, host, [host, chosen, i] {
            *chosen = i;
            host->close(dialog_host::positive);
        });
        content->add_view(b, 0, i * row + 2, w, row - 4);
    }
    return content;
}

// The room a sheet's choices have over a panel: its height less the title and the dialog's padding.
double room_over(const view* over) { return std::max(3 * row, (over ? over->height() : 568) - 88); }

// The long sheet's list takes the room its cover gives (a turned window): it is placed again.
class follow_room : public QObject {
public:
    follow_room(view* over, view* content, QListView* list, dialog_host* host)
        : QObject(list), over_(over), content_(content), list_(list), host_(host)
    {
        over->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The kind first: other events reach the panel also while it is being destroyed.
        if (e->type() == QEvent::Resize && o == over_ && content_ && host_) {
            const double h = room_over(over_);
            content_->set_height(h);
            list_->setGeometry(list_->x(), list_->y(), list_->width(), int(h) - list_->y());
            host_->resize(over_->width(), over_->height());
        }
        return false;
    }

private:
    QPointer<view> over_;
    QPointer<view> content_;
    QListView* list_;
    QPointer<dialog_host> host_;
};

// A search field over a scrolling list that makes only the rows it shows.
view* choice_list(const QStringList& choices, double w, double h, dialog_host* host, const std::shared_ptr<int>& chosen)
{
    auto* content = new view;
    content->set_name(QStringLiteral("sheetchoices"));
    content->set_frame(0, 0, w, h);
    // A short list (the age ranges) scrolls; a long one is searched too.
    text_field* search = nullptr;
    if (choices.size() > searchable_from) {
        search = new text_field;
        search->set_name(QStringLiteral("sheetsearch"));
        search->set_color_and_border(choice_fill, 1, 0xFF8E8E93, 6);
        search->set_text_color(0xFFFFFFFF);
        search->set_hint_color(0xFFAEAEB2);
        search->set_hint(QStringLiteral("\U0001F50D"));
        content->add_view(search, 0, 0, w, search_height - 6);
    }
    const double list_top = search ? search_height : 0;

    auto* list = new QListView(content);
    list->setObjectName(QStringLiteral("sheetlist"));
    auto* model = new choices_model(choices, list);
    list->setModel(model);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    list->setFocusPolicy(Qt::StrongFocus);
    list->setLayoutDirection(dialog_host::current_look().right_to_left ? Qt::RightToLeft : Qt::LeftToRight);
    list->setFont(fonts::make(QString(), 17));
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; color: #64B5F6; }"
                                       "QListView::item { height: %1px; background: #424244; border-radius: 8px;"
                                       " margin: 2px 0px; padding: 0px 10px; }"
                                       "QListView::item:selected { border: 2px solid #64B5F6; color: #FFFFFF; }"
                                       "QScrollBar:vertical { background: transparent; width: 6px; margin: 0px; }"
                                       "QScrollBar::handle:vertical { background: #8E8E93; border-radius: 3px;"
                                       " min-height: 24px; }"
                                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {"
                                       " background: transparent; }")
                            .arg(int(row) - 4));
    list->setGeometry(0, int(list_top), int(w), int(h - list_top));
    if (model->rowCount({}) > 0)
        list->setCurrentIndex(model->index(0, 0));

    const QPointer<dialog_host> guard(host);
    auto pick = [guard, chosen, model](int r) {
        if (!guard || r < 0)
            return;
        *chosen = model->choice_at(r);
        guard->close(dialog_host::positive);
    };
    QObject::connect(list, &QListView::clicked, list, [pick](const QModelIndex& i) { pick(i.row()); });
    if (search)
        QObject::connect(search->editor(), &QLineEdit::textChanged, list, [model, list](const QString& text) {
            model->set_filter(text);
            if (model->rowCount({}) > 0)
                list->setCurrentIndex(model->index(0, 0));
        });
    new sheet_keys(list, search ? search->editor() : nullptr, pick);
    return content;
}

QCoro::Task<int> run_sheet(QPointer<dialog_host> host, handle<int> closed, std::shared_ptr<int> chosen)
{
    co_await closed;
    if (host)
        host->deleteLater();
    co_return *chosen;
}

}  // namespace

handle<int> action_sheet::show_index(const QString& title, const QStringList& choices, view* over)
{
    if (!over)
        over = msgbox::default_panel();
    auto* host = new dialog_host(over, over);  // goes with the page if never answered
    host->set_title(title);
    const double w = std::clamp((over ? over->width() : 320) - 60, 160.0, 400.0);
    const double room = room_over(over);
    auto chosen = std::make_shared<int>(-1);
    const bool fits = row * double(choices.size()) <= room;
    view* content = fits ? choice_buttons(choices, w, host, chosen) : choice_list(choices, w, room, host, chosen);
    handle<int> closed = host->show(content, {}, {}, {});
    // The cover takes the covered panel's size, also that of a panel the page is rebuilt on.
    if (auto* list = fits ? nullptr : content->findChild<QListView*>(); list && host->overlay())
        new follow_room(host->overlay(), content, list, host);
    if (host->showing()) {
        // The keyboard starts at the first choice.
        if (fits && !content->child_views().isEmpty())
            content->child_views().first()->setFocus(Qt::OtherFocusReason);
        else if (auto* list = content->findChild<QListView*>())
            list->setFocus(Qt::OtherFocusReason);
    }
    return start(run_sheet(host, closed, chosen));
}

}  // namespace qv::rt
