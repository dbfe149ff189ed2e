#include "list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyledItemDelegate>

#include "dizevar/text_reader.h"
#include "text_conversion.h"

// Draws items as the style does, at one fixed height.
class TListBox::TFixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int height = 0;  // 0: the style's own

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (height > 0)
            size.setHeight(height);
        return size;
    }
};

TListBox::TListBox(QWidget* parent) : QListWidget(parent), fDelegate(new TFixedHeightDelegate(this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(fDelegate);
}

int TListBox::itemHeight() const
{
    return fDelegate->height;
}

void TListBox::setItemHeight(int height)
{
    fDelegate->height = height;
    scheduleDelayedItemsLayout();
}

// FillFromText: the items go in with one call, so that the view lays them
// out once, however many there are.
void TListBox::FillFromText(std::u16string_view text)
{
    QStringList items;
    dizevar::ForEachLine(text, [&](std::u16string_view line) { items.append(ToQString(line)); });
    const QSignalBlocker quiet(this);
    clear();
    addItems(items);
    setCurrentRow(-1, QItemSelectionModel::Clear);
}

int TListBox::SelectedPosition() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    fPressedOnItem = event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr;
    QListWidget::mousePressEvent(event);
}

// A press on an item selects it; the command runs once the button is let go.
void TListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    const bool click = fPressedOnItem && event->button() == Qt::LeftButton && SelectedPosition() >= 0;
    fPressedOnItem = false;
    if (click)
        emit Click();
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = SelectedPosition();
    QListWidget::keyPressEvent(event);
    const int after = SelectedPosition();
    if (after >= 0 && after != before)
        emit Click();
}
