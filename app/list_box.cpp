#include "list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringList>

#include "dizevar/text_reader.h"
#include "text_conversion.h"

TListBox::TListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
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
