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

// selectionCommand: the view asks here how an input event changes the
// selection. The empty area below the items changes nothing, and a Ctrl
// click or Ctrl+Space on the selected item keeps it selected instead of
// leaving the list with none.
QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return command;
}

// The right, middle and other buttons do not reach the view: they neither
// select nor move the current item.
void TListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    fPressedOnItem = itemAt(event->position().toPoint()) != nullptr;
    fSelectedAtPress = SelectedPosition();
    QListWidget::mousePressEvent(event);
}

// A press on an item selects it, and a drag with the button held moves the
// selection; the command runs once the button is let go, for the item then
// selected.
void TListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QListWidget::mouseReleaseEvent(event);
    const int selected = SelectedPosition();
    const bool click = (fPressedOnItem || selected != fSelectedAtPress) && selected >= 0;
    fPressedOnItem = false;
    if (click)
        emit Click();
}

// A double click arrives as press, release, double click, release; the
// double click may stand for a press (on another item than the first
// press), which is why it is filtered by button too.
void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QListWidget::mouseDoubleClickEvent(event);
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = SelectedPosition();
    QListWidget::keyPressEvent(event);
    ClickIfMoved(before);
}

// A text typed through an input method selects the next item it begins, as
// a typed letter does.
void TListBox::inputMethodEvent(QInputMethodEvent* event)
{
    const int before = SelectedPosition();
    QListWidget::inputMethodEvent(event);
    ClickIfMoved(before);
}

void TListBox::ClickIfMoved(int before)
{
    const int after = SelectedPosition();
    if (after >= 0 && after != before)
        emit Click();
}
