// A single-selection list whose command runs when the user selects an item
// with the mouse or the keyboard, and never when the program fills it. As
// in a Windows list box, only the left button selects, and once an item is
// selected no click or key leaves the list with none: the selection changes
// only together with its command.
#pragma once

#include <string_view>

#include <QListWidget>

class TListBox : public QListWidget {
    Q_OBJECT
    // The height of every item in pixels, whatever the font.
    Q_PROPERTY(int itemHeight READ itemHeight WRITE setItemHeight)
public:
    explicit TListBox(QWidget* parent = nullptr);

    int itemHeight() const;
    void setItemHeight(int height);

    // Replaces all items with the lines of `text` (split at CR LF, CR or
    // LF; a break at the very end opens no further item, the empty text
    // gives none) and leaves no item selected. Raises no Click.
    void FillFromText(std::u16string_view text);

    // The position of the selected item, or -1.
    int SelectedPosition() const;

signals:
    // The user selected an item: a left click on one, a left drag that
    // ended with another selected, or a key or a text typed through an
    // input method that moved the selection. A click on the item already
    // selected counts too.
    void Click();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Raises Click when the selection has moved from `before` to an item.
    void ClickIfMoved(int before);

    class TFixedHeightDelegate;
    TFixedHeightDelegate* fDelegate;
    bool fPressedOnItem = false;
    int fSelectedAtPress = -1;
};
