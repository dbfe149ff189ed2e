// The open-file dialog: modal, every file listed, and it remembers the last
// file the user confirmed and nothing of a use that ended in a cancel. Its
// owner replaces it by its Successor() after each use.
#pragma once

#include <QFileDialog>
#include <QString>

class TOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenDialog(QWidget* parent);

    // A dialog for the next use, made fresh: the same start folder and last
    // confirmed file, and nothing else of this one's uses, its back and
    // forward history included, which Qt offers no way to empty.
    TOpenDialog* Successor() const;

    // Runs the dialog modally, opening with the last confirmed file filled
    // in, or before the first in the folder it was made in with no name;
    // true when the user confirmed a file, which FileName() then gives.
    bool Execute();

    // The full path of the last confirmed file; empty until the first.
    QString FileName() const { return fFileName; }

private:
    TOpenDialog(QWidget* parent, const QString& startFolder, const QString& fileName);
    // What every dialog of the program is: modal, Qt's own, any name.
    void Setup();

    // Folder and name as the last confirmed file, or as at the start.
    void StartFromLastConfirmed();

    QString fStartFolder;
    QString fFileName;
};
