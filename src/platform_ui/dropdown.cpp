#include "platform_ui/dropdown.h"

#include <QComboBox>

#include "platform_ui/fonts.h"

namespace qv::rt {

dropdown::dropdown(QWidget* parent) : view(parent), combo_(new QComboBox(this))
{
    set_tag(QVariant::fromValue(static_cast<QObject*>(this)));
    combo_->setFocusPolicy(Qt::StrongFocus);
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
    combo_->setStyleSheet(
        QStringLiteral("QComboBox { background: transparent; border: none; color: %1; padding-left: 6px; }")
            .arg(c.name(QColor::HexArgb)));
    combo_->setFont(fonts::make(QString(), text_size_));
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
