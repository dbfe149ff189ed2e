#include "open_dialog.h"

#include <limits>

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>

TOpenDialog::TOpenDialog(QWidget* parent) : QFileDialog(parent)
{
    Setup();
    fStartFolder = directory().absolutePath();
}

// Made in the folder its first use shows, so that its history holds no
// other.
TOpenDialog::TOpenDialog(QWidget* parent, const QString& startFolder, const QString& fileName)
    : QFileDialog(parent, QString(), fileName.isEmpty() ? startFolder : QFileInfo(fileName).absolutePath()),
      fStartFolder(startFolder),
      fFileName(fileName)
{
    Setup();
}

TOpenDialog* TOpenDialog::Successor() const
{
    return new TOpenDialog(parentWidget(), fStartFolder, fFileName);
}

// A name that does not exist may be typed and confirmed: opening it is the
// load's business, which reports why it cannot. Qt's own dialog rather than
// the desktop's, so that it looks and answers the same everywhere: a path
// typed into its file name field and confirmed with Enter always opens.
void TOpenDialog::Setup()
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontUseNativeDialog);
    setSizeGripEnabled(true);
    // A typed path is not cut at Qt's default of 32,767 characters.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->setMaxLength(std::numeric_limits<int>::max());
}

// StartFromLastConfirmed: the dialog object lives on between uses and keeps
// the folder, the name and the chosen file of a cancelled one; they are set
// anew each time. Before the first confirmed file no name is filled in: the
// name field and the file list's selection, which fills that field, are
// emptied.
void TOpenDialog::StartFromLastConfirmed()
{
    if (!fFileName.isEmpty()) {
        setDirectory(QFileInfo(fFileName).absolutePath());
        selectFile(fFileName);
        return;
    }
    setDirectory(fStartFolder);
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        if (qobject_cast<QFileSystemModel*>(view->model()))
            view->clearSelection();
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->clear();
}

bool TOpenDialog::Execute()
{
    StartFromLastConfirmed();
    const int answer = exec();
    // A file name typed and confirmed with Enter while the name completion
    // showed its list leaves that list on the screen, where it would swallow
    // the user's next click.
    for (QCompleter* completer : findChildren<QCompleter*>())
        if (completer->popup())
            completer->popup()->hide();
    if (answer != QDialog::Accepted)
        return false;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return false;
    fFileName = QFileInfo(chosen.first()).absoluteFilePath();
    return true;
}
