#include "platform_ui/dropdown.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "platform_ui/fonts.h"

namespace qv::rt {

dropdown::dropdown(QWidget* parent) : view(parent), combo_(new QComboBox(this))
{
    set_tag(QVariant::fromValue(static_cast<QObject*>(this)));
    combo_->setFocusPolicy(Qt::StrongFocus);
    combo_->installEventFilter(this);
    // Items drawn as item-view rows take the list's colours, the chosen one highlighted (the menu
    // rows the style draws otherwise show no highlight under a style sheet).
    combo_->setItemDelegate(new QStyledItemDelegate(combo_));
    apply_style();
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        QPointer<dropdown> self(this);
        fire(QStringLiteral("SelectedIndexChanged"), {index});
        if (self)
            fire(QStringLiteral("ItemClick"), {index, combo_->itemText(index)});
    });
}

void dropdown::set_items(const QStringList& items)
{
    combo_->clear();
    combo_->addItems(items);
}

QStringList dropdown::items() const
{
    QStringList out;
    for (int i = 0; i < combo_->count(); ++i)
        out << combo_->itemText(i);
    return out;
}

int dropdown::selected_index() const { return combo_->currentIndex(); }

void dropdown::set_selected_index(int i)
{
    const QSignalBlocker block(combo_);
    combo_->setCurrentIndex(i);
}

QString dropdown::selected_item() const { return combo_->currentText(); }

void dropdown::apply_style()
{
    const QColor c = QColor::fromRgba(text_color_);
    // The open list takes its own colours: the page's palette (a light window) under the
    // drop-down's text colour could be white on white.
    const bool light_text = c.alpha() > 0 && c.lightness() > 128;
    const QColor list_text = light_text ? QColor(Qt::white) : QColor(0x1C, 0x1C, 0x1E);
    const QColor list_back = light_text ? QColor(0x2C, 0x2C, 0x2E) : QColor(Qt::white);
    combo_->setStyleSheet(
        QStringLiteral(
            "QComboBox { background: transparent; border: 2px solid transparent; border-radius: 6px; "
            "color: %1; padding-left: 4px; }"
            "QComboBox:focus { border-color: %2; }"
            "QComboBox QAbstractItemView { background: %3; color: %4; border: 1px solid %5; "
            "selection-background-color: #0A84FF; selection-color: #FFFFFF; outline: 0; }"
            "QComboBox QAbstractItemView::item { min-height: 28px; padding-left: 6px; background: transparent; }"
            "QComboBox QAbstractItemView::item:selected { min-height: 28px; padding-left: 6px; background: #0A84FF; "
            "color: #FFFFFF; }")
            .arg(c.name(QColor::HexArgb), QColor(c.red(), c.green(), c.blue()).name(), list_back.name(),
                 list_text.name(), list_text.name()));
    combo_->setFont(fonts::make(QString(), text_size_));
}

bool dropdown::eventFilter(QObject* o, QEvent* e)
{
    if (o != combo_ || !wraps_ || e->type() != QEvent::KeyPress)
        return view::eventFilter(o, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    const int n = combo_->count();
    const bool down = k->key() == Qt::Key_Down, up = k->key() == Qt::Key_Up;
    if ((!down && !up) || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || n == 0)
        return false;
    const int at = combo_->currentIndex();
    // Only the ends go round; within the list the combo box moves as it always does.
    if (down && at == n - 1)
        combo_->setCurrentIndex(0);
    else if (up && at == 0)
        combo_->setCurrentIndex(n - 1);
    else
        return false;
    emit combo_->activated(combo_->currentIndex());  // a choice, as the combo box reports one
    return true;
}

void dropdown::set_text_color(QRgb argb)
{
    text_color_ = argb;
    apply_style();
}

void dropdown::set_text_size(double size)
{
    text_size_ = std::max(1.0, size);
    apply_style();
}

void dropdown::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    combo_->setGeometry(0, 0, QWidget::width(), QWidget::height());
}

}  // namespace qv::rt
