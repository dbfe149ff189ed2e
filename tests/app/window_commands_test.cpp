// The window's nine commands, driven through its controls as a user would:
// load, browse, read, write, the existence checks and their reset, donate.
#include <QtTest>

#include <QClipboard>
#include <QDesktopServices>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "application_title.h"
#include "demo_application.h"
#include "dizevar_demo_form.h"
#include "modal_watch.h"
#include "window_font.h"

namespace {

// The colours an answered check gives its fields: red for No, green for a found name. DrawnColour
// readings are compared with them exactly, so they must match what the form paints.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// Catches the addresses handed to the browser.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every address handed to Open, in the order the addresses came.
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler calls its handler by the slot's name, so this must be a slot
    // of a Q_OBJECT class. The address is recorded instead of opened.
    void Open(const QUrl& url) { opened << url; }
};

// The colour an edit field is drawn with, away from its text and border.
QColor DrawnColour(QLineEdit* field)
{
    // Renders the field with grab and samples the pixel six to the left of its right edge, at half
    // its height, where short texts and the frame do not reach. It therefore reads the background
    // as painted rather than the palette as set.
    return field->grab().toImage().pixelColor(field->width() - 6, field->height() / 2);
}

// LongText: `length` letters in a pattern that a cut would not keep, with
// `tail` at its end.
QString LongText(qsizetype length, const QString& tail)
{
    QString text;
    text.reserve(length);
    // Fills length - tail.size() letters, so the result has exactly `length` characters. A tail
    // longer than `length` leaves the loop empty, and the tail alone comes back. Letter i is (i *
    // 7 + i / 26) mod 26 past 'a': i = 0, 1, 2, 3, 4 give a, h, o, v, c, and i = 26 gives b.
    for (qsizetype i = 0; i < length - tail.size(); ++i)
        text.append(QChar(static_cast<char16_t>(u'a' + (i * 7 + i / 26) % 26)));
    return text + tail;
}

}  // namespace

// QtTest runs each private slot below as a test function and calls init before and cleanup after
// each one and each data row, so every test starts with a fresh form and scratch folder.
class TWindowCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void LoadShowsTheTextAndListsTheSections();
    void CancelChangesNothing();
    void OpenDialogForgetsACancelledUse();
    void OpenDialogBackAndForwardForgetACancelledUse();
    void LoadErrorIsShownAndTheWindowGoesOn();
    void LoadShowsTheBusyCursorUntilItsResultIsInPlace();
    void SelectingASectionAndAnIdentFillsTheFields();
    void FillingAListRunsNoCommand();
    void KeyboardSelectionRunsTheCommand();
    void ListSelectionChangesOnlyWithItsCommand_data();
    void ListSelectionChangesOnlyWithItsCommand();
    void RepeatedNamesMapListPositionsToTheStore();
    void EmptyNamesKeepTheirPositionsButTheLastHasNoItem();
    void SecondLoadLeavesTheIdentListButItSelectsNothing();
    void ExistenceChecks_data();
    void ExistenceChecks();
    void AnswersResetAfterTheLatestCheck();
    void AnswersResetBehindAnOpenMessageBox();
    void ReadString_data();
    void ReadString();
    void WriteStringChangesTheStoreButNotTheLists();
    void LongTextsPassUncut();
    void DonateOpensTheDonationPage();

private:
    // Writes `bytes` to a file of the scratch folder; its full path.
    QString Fixture(const QString& name, const QByteArray& bytes);
    // Clicks "Load INI file" and confirms `path` in the dialog.
    void Load(const QString& path);
    // Clicks the centre of the item at `row` through the form's window.
    void ClickItem(QListWidget* list, int row);
    // Clicks "Load INI file" and records the folder and the file name the
    // dialog opens with (and any other file it holds selected); then lets
    // `use` act on the dialog and cancels.
    void OpenAndCancel(const std::function<void(TOpenDialog*)>& use, QString* folderShown, QString* nameShown);
    // The point of the window at the centre of a list's item; row -1: the
    // list's empty area below its items.
    QPoint ItemPoint(QListWidget* list, int row) const;

    // The scratch folder that fixtures are written to; QTemporaryDir removes it with its files
    // when cleanup resets it.
    std::unique_ptr<QTemporaryDir> fDir;
    std::unique_ptr<TDIZEvarDemoForm> fForm;
};

// The form is shown and waited for until exposed, because grabs, clicks at window points and
// keyboard focus all need a mapped window.
void TWindowCommandsTest::init()
{
    fDir = std::make_unique<QTemporaryDir>();
    QVERIFY(fDir->isValid());
    fForm = std::make_unique<TDIZEvarDemoForm>();
    fForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(fForm.get()));
}

// The form goes before the scratch folder, the reverse of the order init built them in.
void TWindowCommandsTest::cleanup()
{
    fForm.reset();
    fDir.reset();
}

QString TWindowCommandsTest::Fixture(const QString& name, const QByteArray& bytes)
{
    const QString path = fDir->filePath(name);
    QFile file(path);
    // A short write counts as a failure too. qFatal ends the whole run because QVERIFY cannot be
    // used in a function that returns a value. WriteOnly truncates, so writing a name again
    // replaces the file, which CancelChangesNothing relies on.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

void TWindowCommandsTest::Load(const QString& path)
{
    // As a user would: type the path into the file name field, press Enter.
    TModalWatch<TOpenDialog> watch([&](TOpenDialog* dialog) {
        // The answer runs in the watch's timer slot. The single-shot defers the typing to the
        // dialog's own event loop, with the dialog as context so that the call is dropped if the
        // dialog is gone first. A failing QVERIFY here only leaves the lambda, though its failure
        // still counts.
        QTimer::singleShot(0, dialog, [dialog, path] {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
    });
    // The watch must exist before this click, since the dialog's modal loop runs inside it. The
    // click returns only once the dialog has closed, and the count then shows that exactly one
    // dialog came up.
    QTest::mouseClick(fForm->LoadINI, Qt::LeftButton);
    QCOMPARE(watch.Answered(), 1);
}

void TWindowCommandsTest::OpenAndCancel(const std::function<void(TOpenDialog*)>& use, QString* folderShown,
                                        QString* nameShown)
{
    TModalWatch<TOpenDialog> watch([&](TOpenDialog* dialog) {
        // Capturing by reference works because this runs in the dialog's modal loop, inside the
        // mouseClick below, while OpenAndCancel's arguments are still alive. The folder and name
        // are read before `use` acts, so they show what the dialog opened with.
        QTimer::singleShot(0, dialog, [&, dialog] {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            *folderShown = dialog->directory().absolutePath();
            *nameShown = name->text();
            // What Open would confirm: the file named, or one selected in the list.
            for (const QString& chosen : dialog->selectedFiles())
                if (QFileInfo(chosen).isFile())
                    *nameShown += QStringLiteral(" + would open ") + QFileInfo(chosen).fileName();
            // Whatever `use` does, the dialog is rejected after it, so nothing is ever confirmed
            // here.
            use(dialog);
            dialog->reject();
        });
    });
    QTest::mouseClick(fForm->LoadINI, Qt::LeftButton);
    QCOMPARE(watch.Answered(), 1);
}

void TWindowCommandsTest::ClickItem(QListWidget* list, int row)
{
    // Maps the item's centre from the viewport into the form and sends the click to the window, so
    // it goes through the same hit testing as a real click. For an item wider than the viewport
    // the centre may lie outside it, which ItemPoint avoids.
    const QRect place = list->visualItemRect(list->item(row));
    const QPoint at = list->viewport()->mapTo(fForm.get(), place.center());
    QTest::mouseClick(fForm->windowHandle(), Qt::LeftButton, {}, at);
}

QPoint TWindowCommandsTest::ItemPoint(QListWidget* list, int row) const
{
    // Across the middle of the list: an item as wide as a long text has its
    // centre far outside.
    const int x = list->viewport()->width() / 2;
    // Row -1 aims ten pixels above the viewport's bottom. That spot is empty only while the items
    // do not fill the list, as with the three-item fixtures here.
    const QPoint inViewport = row >= 0 ? QPoint(x, list->visualItemRect(list->item(row)).center().y())
                                       : QPoint(x, list->viewport()->height() - 10);
    return list->viewport()->mapTo(fForm.get(), inViewport);
}

void TWindowCommandsTest::LoadShowsTheTextAndListsTheSections()
{
    // UTF-8 with its mark; CR LF, LF and CR breaks; a line before the first
    // header, which the store ignores but the memo shows.
    const QString path = Fixture(QStringLiteral("mixed.ini"),
                                 "\xEF\xBB\xBF"
                                 "lead\r\n[one]\r\nk=v\n[tw\xC3\xB6]\rx=1\r\n\r\n[three]\r\n");
    fForm->IdentWr->setText(QStringLiteral("typed"));
    Load(path);

    // Each of the three kinds of break becomes one newline and the blank line stays. The final
    // break leaves no empty last line. The lead line before the first header is shown, though the
    // store counts only three sections.
    QCOMPARE(fForm->INIPreview->toPlainText(), QString::fromUtf8("lead\n[one]\nk=v\n[tw\xC3\xB6]\nx=1\n\n[three]"));
    QCOMPARE(fForm->SectionList->count(), 3);
    QCOMPARE(fForm->SectionList->item(1)->text(), QString::fromUtf8("tw\xC3\xB6"));
    // A load lists the sections but selects none, and it leaves typed fields such as IdentWr
    // alone.
    QCOMPARE(fForm->SectionList->SelectedPosition(), -1);
    QCOMPARE(fForm->ZemDIZEvar1->SectionCount(), 3);
    QCOMPARE(fForm->ZemDIZEvar1->FilePath(), path.toStdU16String());
    QCOMPARE(fForm->IdentWr->text(), QStringLiteral("typed"));
    QCOMPARE(fForm->OpenDialog1->FileName(), path);

    // The dialog opens with the file last confirmed.
    QString offered;
    TModalWatch<TOpenDialog> watch([&](TOpenDialog* dialog) {
        // Read at once in the answer, before the deferred reject, while the dialog still shows the
        // selection it opened with.
        offered = dialog->selectedFiles().value(0);
        QTimer::singleShot(0, dialog, &QDialog::reject);
    });
    QTest::mouseClick(fForm->LoadINI, Qt::LeftButton);
    QCOMPARE(offered, path);
}

void TWindowCommandsTest::CancelChangesNothing()
{
    // Any box shown during either cancel would be counted and fail the last check.
    TMessageBoxWatch boxes;
    const auto cancel = [](TOpenDialog* dialog) { QTimer::singleShot(0, dialog, &QDialog::reject); };
    {
        TModalWatch<TOpenDialog> watch(cancel);
        QTest::mouseClick(fForm->LoadINI, Qt::LeftButton);
        QCOMPARE(watch.Answered(), 1);
    }
    // With nothing confirmed, cancelling leaves the store empty, the memo blank and no file name
    // remembered.
    QCOMPARE(fForm->ZemDIZEvar1->SectionCount(), 0);
    QCOMPARE(fForm->INIPreview->toPlainText(), QString());
    QVERIFY(fForm->OpenDialog1->FileName().isEmpty());

    const QString path = Fixture(QStringLiteral("a.ini"), "[a]\nk=v\n");
    Load(path);
    ClickItem(fForm->SectionList, 0);
    // The loaded file is rewritten, so a cancel that reread it would show section "changed" in
    // place of "a".
    Fixture(QStringLiteral("a.ini"), "[changed]\n");
    {
        TModalWatch<TOpenDialog> watch(cancel);
        QTest::mouseClick(fForm->LoadINI, Qt::LeftButton);
        QCOMPARE(watch.Answered(), 1);
    }
    // The store, the memo, the selection and the ident list all keep what the first load gave
    // them.
    QCOMPARE(fForm->ZemDIZEvar1->SectionExists(u"a"), 0);
    QCOMPARE(fForm->INIPreview->toPlainText(), QStringLiteral("[a]\nk=v"));
    QCOMPARE(fForm->SectionList->SelectedPosition(), 0);
    QCOMPARE(fForm->IdentList->count(), 1);
    QCOMPARE(fForm->OpenDialog1->FileName(), path);
    QCOMPARE(boxes.Seen().count, 0);
}

namespace {

// A use of the open dialog: a folder typed and confirmed with Enter opens
// it; then a name is typed.
std::function<void(TOpenDialog*)> GoToAndType(const QString& folder, const QString& typed)
{
    // Typing a folder into the name field and pressing Enter moves the dialog there. The QCOMPARE
    // checks the move, and if it fails it leaves only this lambda.
    return [folder, typed](TOpenDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(folder);
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(dialog->directory().absolutePath(), folder);
        name->setText(typed);
    };
}

// A use of the open dialog: a click on a file of its list (a list or a
// table, as the user last chose), which fills in its name.
std::function<void(TOpenDialog*)> ClickFile(const QString& path)
{
    return [path](TOpenDialog* dialog) {
        QAbstractItemView* files = nullptr;
        // The last visible item view over a QFileSystemModel is taken. The list and the detail
        // table both exist but only one shows. Header views are skipped because a QHeaderView is
        // an item view over the same model.
        for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
            if (view->isVisible() && qobject_cast<QFileSystemModel*>(view->model()) &&
                !qobject_cast<QHeaderView*>(view))
                files = view;
        QVERIFY(files);
        // The list fills in the background.
        const auto place = [&] {
            return files->visualRect(static_cast<QFileSystemModel*>(files->model())->index(path));
        };
        // QTRY_VERIFY polls until the view has laid the file out, since QFileSystemModel fills its
        // rows in the background.
        QTRY_VERIFY(!place().isEmpty());
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, place().center());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The click counts as made only once its file name appears in the name field.
        QCOMPARE(name->text(), QFileInfo(path).fileName());
    };
}

}  // namespace

void TWindowCommandsTest::OpenDialogForgetsACancelledUse()
{
    QVERIFY(QDir(fDir->path()).mkdir(QStringLiteral("elsewhere")));
    const QString elsewhere = fDir->filePath(QStringLiteral("elsewhere"));
    const QString path = Fixture(QStringLiteral("confirmed.ini"), "[a]\n");
    const QString other = Fixture(QStringLiteral("other.ini"), "[b]\n");
    // A new dialog starts in the folder that Qt's file dialogs last showed;
    // make that the scratch folder, which holds a file to click.
    fForm->OpenDialog1->setDirectory(fDir->path());
    // A new form replaces the one init built, so its dialog starts from the folder just set.
    // make_unique builds the new form before the assignment destroys the old one.
    fForm = std::make_unique<TDIZEvarDemoForm>();
    fForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(fForm.get()));
    QString folder, name;

    // Before any file is confirmed: each use opens as the first did, in the
    // same folder and with no name, whether the cancelled use before it
    // typed a name, went to another folder or clicked a file.
    const std::function<void(TOpenDialog*)> uses[] = {
        ClickFile(path), GoToAndType(elsewhere, QStringLiteral("typed.ini")),
        GoToAndType(fDir->path(), QStringLiteral("other.ini")), GoToAndType(elsewhere, QString())};
    // Each call records what the dialog opened with, which is whatever the use before it left
    // behind. The first call shows a fresh dialog, the second what clicking a file left, and so
    // on.
    for (const auto& use : uses) {
        OpenAndCancel(use, &folder, &name);
        QCOMPARE(folder, fDir->path());
        QCOMPARE(name, QString());
    }
    // A use that does nothing shows what the fourth use, a move with no name typed, left behind.
    // Nothing was confirmed, so the form remembers no file.
    OpenAndCancel([](TOpenDialog*) {}, &folder, &name);
    QCOMPARE(name, QString());
    QVERIFY(fForm->OpenDialog1->FileName().isEmpty());

    // After one: each use opens with that file, whatever a cancelled use did.
    Load(path);
    // The second use here clicks other.ini and the third clicks the confirmed file. Each next
    // opening still shows only confirmed.ini, both named and selected.
    for (const auto& use : {GoToAndType(elsewhere, QStringLiteral("typed.ini")), ClickFile(other), ClickFile(path)}) {
        OpenAndCancel(use, &folder, &name);
        QCOMPARE(folder, fDir->path());
        QCOMPARE(name, QStringLiteral("confirmed.ini + would open confirmed.ini"));
    }
    QCOMPARE(fForm->OpenDialog1->FileName(), path);
}

// A cancelled use that went to another folder and back leaves the next use
// no way back or forward to it.
void TWindowCommandsTest::OpenDialogBackAndForwardForgetACancelledUse()
{
    QVERIFY(QDir(fDir->path()).mkdir(QStringLiteral("elsewhere")));
    const QString elsewhere = fDir->filePath(QStringLiteral("elsewhere"));
    QString folder, name;
    // The first use builds a history: it goes to the other folder and back to the one it started
    // in, and is then cancelled.
    OpenAndCancel(
        [&](TOpenDialog* dialog) {
            const QString start = dialog->directory().absolutePath();
            GoToAndType(elsewhere, QString())(dialog);
            GoToAndType(start, QString())(dialog);
        },
        &folder, &name);
    // Both start true, so a dialog that the second use never reached makes the checks below fail.
    bool back = true, forward = true;
    OpenAndCancel(
        [&](TOpenDialog* dialog) {
            auto* backButton = dialog->findChild<QToolButton*>(QStringLiteral("backButton"));
            auto* forwardButton = dialog->findChild<QToolButton*>(QStringLiteral("forwardButton"));
            QVERIFY(backButton && forwardButton);
            back = backButton->isEnabled();
            forward = forwardButton->isEnabled();
        },
        &folder, &name);
    QVERIFY(!back);
    QVERIFY(!forward);
}

void TWindowCommandsTest::LoadErrorIsShownAndTheWindowGoesOn()
{
    Load(Fixture(QStringLiteral("good.ini"), "[kept]\nk=v\n"));
    const QString missing = fDir->filePath(QStringLiteral("missing.ini"));
    TMessageBoxWatch boxes;
    // Loads a path with no file behind it while a good file is loaded.
    Load(missing);

    QCOMPARE(boxes.Seen().count, 1);
    // The message quotes the path and adds the system's reason, with a critical icon and the
    // program's title.
    QCOMPARE(boxes.Seen().text, QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(missing));
    QCOMPARE(boxes.Seen().icon, QMessageBox::Critical);
    QCOMPARE(boxes.Seen().title, ApplicationTitle());
    // The memo, the list and the store stay as they were, and the window works.
    QCOMPARE(fForm->INIPreview->toPlainText(), QStringLiteral("[kept]\nk=v"));
    QCOMPARE(fForm->SectionList->count(), 1);
    // A check after the error shows that the store still answers, with the section at position 0.
    fForm->SectionWr->setText(QStringLiteral("kept"));
    QTest::mouseClick(fForm->SectionExistsBtn, Qt::LeftButton);
    QCOMPARE(fForm->SectionExistsBtn->text(), QStringLiteral("Yes @ pos 0"));
}

void TWindowCommandsTest::LoadShowsTheBusyCursorUntilItsResultIsInPlace()
{
    // The cursor shape that the program puts over all its windows at a
    // moment; -1 for none.
    const auto busy = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor ? int(cursor->shape()) : -1;
    };
    // -2 stands for never recorded, apart from -1 for no override cursor, so a hook that never
    // fires fails its comparison.
    int inDialog = -2, memoFilled = -2, listFilled = -2, inErrorBox = -2;
    // The connections below use this object as their context, so they are cut when it goes out of
    // scope, before the locals their lambdas capture.
    QObject watcher;
    // Each sample is taken while the load fills the memo or inserts list rows, so it shows the
    // cursor at that moment.
    connect(fForm->INIPreview, &QPlainTextEdit::textChanged, &watcher, [&] { memoFilled = busy(); });
    connect(fForm->SectionList->model(), &QAbstractItemModel::rowsInserted, &watcher, [&] { listFilled = busy(); });
    const auto confirm = [&](const QString& path) {
        TModalWatch<TOpenDialog> watch([&](TOpenDialog* dialog) {
            QTimer::singleShot(0, dialog, [&, dialog, path] {
                // The cursor is sampled in the dialog's loop before the path is confirmed; -1
                // there means no busy cursor covers the dialog.
                inDialog = busy();
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                name->setText(path);
                QTest::keyClick(name, Qt::Key_Return);
            });
        });
        QTest::mouseClick(fForm->LoadINI, Qt::LeftButton);
        QCOMPARE(watch.Answered(), 1);
    };

    confirm(Fixture(QStringLiteral("busy.ini"), "[a]\nk=v\n[b]\n"));
    QCOMPARE(fForm->SectionList->count(), 2);
    // Expected: no override cursor while the dialog is up, the wait cursor while both the memo and
    // the list fill, and none once the load has returned.
    QCOMPARE(inDialog, -1);
    QCOMPARE(memoFilled, int(Qt::WaitCursor));
    QCOMPARE(listFilled, int(Qt::WaitCursor));
    QCOMPARE(busy(), -1);

    // A file that cannot be opened: the cursor is back before the error box.
    TModalWatch<QMessageBox> boxes([&](QMessageBox* box) {
        inErrorBox = busy();
        QTimer::singleShot(0, box, &QDialog::accept);
    });
    // Reset so that the second dialog's reading, not the first one's, is compared.
    inDialog = -2;
    confirm(fDir->filePath(QStringLiteral("missing.ini")));
    QCOMPARE(boxes.Answered(), 1);
    QCOMPARE(inDialog, -1);
    // The error box must come up with the cursor already restored.
    QCOMPARE(inErrorBox, -1);
    QCOMPARE(busy(), -1);
}

void TWindowCommandsTest::SelectingASectionAndAnIdentFillsTheFields()
{
    Load(Fixture(QStringLiteral("s.ini"), "[first]\na=1\n[second]\nb=2\nc=\n"));
    fForm->IdentWr->setText(QStringLiteral("old ident"));
    fForm->ValueWr->setText(QStringLiteral("old value"));

    // Selecting a section puts its name into SectionWr, clears IdentWr and ValueWr, and lists its
    // idents without selecting any. The list includes c, whose value is empty.
    ClickItem(fForm->SectionList, 1);
    QCOMPARE(fForm->SectionWr->text(), QStringLiteral("second"));
    QCOMPARE(fForm->IdentWr->text(), QString());
    QCOMPARE(fForm->ValueWr->text(), QString());
    QCOMPARE(fForm->IdentList->count(), 2);
    QCOMPARE(fForm->IdentList->item(1)->text(), QStringLiteral("c"));
    QCOMPARE(fForm->IdentList->SelectedPosition(), -1);

    ClickItem(fForm->IdentList, 0);
    QCOMPARE(fForm->IdentWr->text(), QStringLiteral("b"));
    QCOMPARE(fForm->ValueWr->text(), QStringLiteral("2"));

    TMessageBoxWatch boxes;
    // Read String then shows the value named by the filled fields in a box.
    QTest::mouseClick(fForm->ReadStringBtn, Qt::LeftButton);
    QCOMPARE(boxes.Seen().text, QStringLiteral("2"));
}

void TWindowCommandsTest::FillingAListRunsNoCommand()
{
    Load(Fixture(QStringLiteral("f.ini"), "[a]\nk=v\n[b]\n"));
    ClickItem(fForm->SectionList, 0);
    fForm->SectionWr->setText(QStringLiteral("typed section"));
    fForm->IdentWr->setText(QStringLiteral("typed ident"));
    fForm->ValueWr->setText(QStringLiteral("typed value"));

    // A second load fills SectionList; selecting fills IdentList. Had either
    // filling run a list command, the fields would have changed.
    Load(Fixture(QStringLiteral("g.ini"), "[x]\nk=v\n[y]\n"));
    // FillFromText takes names separated by CR, the form that SectionsToString and IdentsToString
    // produce. Filling a list directly must also leave the fields and selections as they were.
    fForm->SectionList->FillFromText(u"p\rq");
    fForm->IdentList->FillFromText(u"i\rj");
    QCOMPARE(fForm->SectionWr->text(), QStringLiteral("typed section"));
    QCOMPARE(fForm->IdentWr->text(), QStringLiteral("typed ident"));
    QCOMPARE(fForm->ValueWr->text(), QStringLiteral("typed value"));
    QCOMPARE(fForm->SectionList->SelectedPosition(), -1);
    QCOMPARE(fForm->IdentList->SelectedPosition(), -1);
}

void TWindowCommandsTest::KeyboardSelectionRunsTheCommand()
{
    Load(Fixture(QStringLiteral("k.ini"), "[a]\n[b]\nk=v\n"));
    // Key events go to the focused widget of the active window, so the form is made active, and
    // waited for, before the focus and the key.
    QApplication::setActiveWindow(fForm.get());
    QVERIFY(QTest::qWaitForWindowActive(fForm.get()));
    fForm->SectionList->setFocus();
    // End moves to the last of the two sections. That both selects it and runs its command: its
    // name goes into SectionWr and its one ident is listed.
    QTest::keyClick(fForm->SectionList, Qt::Key_End);
    QCOMPARE(fForm->SectionList->SelectedPosition(), 1);
    QCOMPARE(fForm->SectionWr->text(), QStringLiteral("b"));
    QCOMPARE(fForm->IdentList->count(), 1);
}

namespace {

// The ways a user touches a list (a column of the selection table); a text
// typed through an input method comes as its committed text.
constexpr int kClick = 0, kDoubleClick = 1, kDrag = 2, kKey = 3, kInputMethod = 4;

}  // namespace

void TWindowCommandsTest::ListSelectionChangesOnlyWithItsCommand_data()
{
    // Each way is tried on both lists, whose item 0 is selected first. Rows
    // are list positions; -1 is the empty area below the items. A gesture
    // either leaves the selection as it was and runs no command, or ends
    // with the command of the item it leaves selected.
    QTest::addColumn<int>("gesture");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");  // the press, the click or the key's start
    QTest::addColumn<int>("to");    // a drag's release
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("commandRuns");

    // Buttons and modifiers are kept as ints for the int columns and turned back into their Qt
    // types after QFETCH.
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
    const struct {
        const char* name;
        int modifiers;
    } held[] = {{"", none}, {", Ctrl", ctrl}, {", Shift", shift}, {", Ctrl+Shift", ctrl | shift}};
    for (const auto& h : held) {
        // Names each row with the modifiers held in this pass, so the rows of the four passes can
        // be told apart.
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromLatin1(what) + QLatin1String(h.name)));
        };
        // The columns after the name are gesture, button, modifiers, key, from, to, the selection
        // expected and whether a command runs. A click reads only from; to repeats it.
        row("left click, another item") << kClick << left << h.modifiers << 0 << 1 << 1 << 1 << true;
        // A click on the selected item runs its command again and keeps it.
        row("left click, the selected item") << kClick << left << h.modifiers << 0 << 0 << 0 << 0 << true;
        row("left click, empty area") << kClick << left << h.modifiers << 0 << -1 << -1 << 0 << false;
        // Right and middle buttons do not select, as in a Windows list box.
        row("right click, another item") << kClick << right << h.modifiers << 0 << 1 << 1 << 0 << false;
        row("right click, the selected item") << kClick << right << h.modifiers << 0 << 0 << 0 << 0 << false;
        row("middle click, another item") << kClick << middle << h.modifiers << 0 << 1 << 1 << 0 << false;
        row("middle click, the selected item") << kClick << middle << h.modifiers << 0 << 0 << 0 << 0 << false;
    }
    // Double clicks aim at row 2, away from the selected item 0. Only the left button selects and
    // runs the command.
    QTest::newRow("left double click") << kDoubleClick << left << none << 0 << 2 << 2 << 2 << true;
    QTest::newRow("right double click") << kDoubleClick << right << none << 0 << 2 << 2 << 0 << false;
    QTest::newRow("middle double click") << kDoubleClick << middle << none << 0 << 2 << 2 << 0 << false;
    QTest::newRow("left drag, item to item") << kDrag << left << none << 0 << 1 << 2 << 2 << true;
    // A drag that starts in the empty area still selects the item it is released on. One that
    // starts on an item keeps that item when it is released below the items.
    QTest::newRow("left drag, empty area onto an item") << kDrag << left << none << 0 << -1 << 1 << 1 << true;
    QTest::newRow("left drag, item to empty area") << kDrag << left << none << 0 << 1 << -1 << 1 << true;
    // With Ctrl held, pressing the selected item and dragging onto row 2 ends with row 2 selected,
    // not with the item deselected.
    QTest::newRow("left drag, Ctrl, from the selected item") << kDrag << left << ctrl << 0 << 0 << 2 << 2 << true;
    QTest::newRow("right drag, item to item") << kDrag << right << none << 0 << 1 << 2 << 0 << false;
    QTest::newRow("middle drag, item to item") << kDrag << middle << none << 0 << 1 << 2 << 0 << false;

    // Key rows start from item 0 and use no button. Down, End and PageDown each move the
    // selection, with or without a modifier.
    QTest::newRow("Down") << kKey << 0 << none << int(Qt::Key_Down) << 0 << 0 << 1 << true;
    QTest::newRow("Ctrl+Down") << kKey << 0 << ctrl << int(Qt::Key_Down) << 0 << 0 << 1 << true;
    QTest::newRow("Shift+Down") << kKey << 0 << shift << int(Qt::Key_Down) << 0 << 0 << 1 << true;
    QTest::newRow("End") << kKey << 0 << none << int(Qt::Key_End) << 0 << 0 << 2 << true;
    QTest::newRow("Ctrl+End") << kKey << 0 << ctrl << int(Qt::Key_End) << 0 << 0 << 2 << true;
    QTest::newRow("PageDown") << kKey << 0 << none << int(Qt::Key_PageDown) << 0 << 0 << 2 << true;
    // Key_B matches the first letter of beta and of berry, both at position 1.
    QTest::newRow("first letter of another item") << kKey << 0 << none << int(Qt::Key_B) << 0 << 0 << 1 << true;
    // Keys that move nowhere, toggle or select all leave item 0 selected and run nothing.
    QTest::newRow("Up at the top") << kKey << 0 << none << int(Qt::Key_Up) << 0 << 0 << 0 << false;
    QTest::newRow("Space") << kKey << 0 << none << int(Qt::Key_Space) << 0 << 0 << 0 << false;
    QTest::newRow("Ctrl+Space") << kKey << 0 << ctrl << int(Qt::Key_Space) << 0 << 0 << 0 << false;
    QTest::newRow("Shift+Space") << kKey << 0 << shift << int(Qt::Key_Space) << 0 << 0 << 0 << false;
    QTest::newRow("Ctrl+A") << kKey << 0 << ctrl << int(Qt::Key_A) << 0 << 0 << 0 << false;
    // For these rows the key column gives the letter that the input method commits, in lower case.
    QTest::newRow("input method, first letter of another item")
        << kInputMethod << 0 << none << int(Qt::Key_B) << 0 << 0 << 1 << true;
    QTest::newRow("input method, first letter of the selected item")
        << kInputMethod << 0 << none << int(Qt::Key_A) << 0 << 0 << 0 << false;
}

void TWindowCommandsTest::ListSelectionChangesOnlyWithItsCommand()
{
    QFETCH(int, gesture);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, selected);
    QFETCH(bool, commandRuns);
    const auto mouse = Qt::MouseButton(button);
    const auto held = Qt::KeyboardModifiers(modifiers);

    // Item names begin with different letters; values name section and ident.
    Load(Fixture(QStringLiteral("sel.ini"),
                 "[alpha]\napple=A0\nberry=A1\ncherry=A2\n"
                 "[beta]\napple=B0\nberry=B1\ncherry=B2\n"
                 "[gamma]\napple=C0\nberry=C1\ncherry=C2\n"));
    QApplication::setActiveWindow(fForm.get());
    QVERIFY(QTest::qWaitForWindowActive(fForm.get()));
    // Values name the section's letter and the ident's index, so ValueWr shows which entry a
    // command read.
    const QString sections[] = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};
    const QString idents[] = {QStringLiteral("apple"), QStringLiteral("berry"), QStringLiteral("cherry")};

    // Each list is tried from the same start: section 0 selected, and for IdentList ident 0 as
    // well. The section behind the idents is therefore always alpha, whose values begin with A.
    for (TListBox* list : {fForm->SectionList, fForm->IdentList}) {
        const bool onSections = list == fForm->SectionList;
        ClickItem(fForm->SectionList, 0);
        if (!onSections)
            ClickItem(fForm->IdentList, 0);
        QCOMPARE(list->SelectedPosition(), 0);
        // Texts that only a command replaces.
        for (QLineEdit* field : {fForm->SectionWr, fForm->IdentWr, fForm->ValueWr})
            field->setText(QStringLiteral("typed"));
        // Focus goes to the list so that key and input-method gestures reach it.
        list->setFocus();

        QWindow* window = fForm->windowHandle();
        switch (gesture) {
        case kClick: QTest::mouseClick(window, mouse, held, ItemPoint(list, from)); break;
        case kDoubleClick: QTest::mouseDClick(window, mouse, held, ItemPoint(list, from)); break;
        case kDrag:
            QTest::mousePress(window, mouse, held, ItemPoint(list, from));
            // The pointer first moves just off the press point and then to the release point, so
            // the list sees motion with the button held rather than a single jump.
            QTest::mouseMove(window, ItemPoint(list, from) + QPoint(3, 2));
            QTest::mouseMove(window, ItemPoint(list, to));
            QTest::mouseRelease(window, mouse, held, ItemPoint(list, to));
            break;
        case kKey: QTest::keyClick(list, Qt::Key(key), held); break;
        case kInputMethod: {
            QInputMethodEvent typed;
            // Qt's key codes for letters are their upper-case character codes, so Key_B becomes
            // the commit string b.
            typed.setCommitString(QString(QChar(key).toLower()));
            QApplication::sendEvent(list, &typed);
            break;
        }
        }

        const QString where = onSections ? QStringLiteral("SectionList") : QStringLiteral("IdentList");
        QVERIFY2(list->SelectedPosition() == selected,
                 qPrintable(where + QStringLiteral(": selected %1").arg(list->SelectedPosition())));
        // Work on IdentList must never move the section selection away from 0.
        QCOMPARE(fForm->SectionList->SelectedPosition(), onSections ? selected : 0);
        // A section command fills SectionWr, clears IdentWr and lists the three idents unselected.
        // An ident command fills IdentWr, and ValueWr with alpha's value. With no command, every
        // field keeps "typed".
        if (onSections && commandRuns) {
            QCOMPARE(fForm->SectionWr->text(), sections[selected]);
            QCOMPARE(fForm->IdentWr->text(), QString());
            QCOMPARE(fForm->IdentList->count(), 3);
            QCOMPARE(fForm->IdentList->SelectedPosition(), -1);
        } else if (commandRuns) {
            QCOMPARE(fForm->IdentWr->text(), idents[selected]);
            QCOMPARE(fForm->ValueWr->text(), QStringLiteral("A%1").arg(selected));
        } else {
            QVERIFY2(fForm->IdentWr->text() == QLatin1String("typed"),
                     qPrintable(where + QStringLiteral(": a command ran")));
            QCOMPARE(fForm->ValueWr->text(), QStringLiteral("typed"));
            QCOMPARE(fForm->SectionWr->text(), QStringLiteral("typed"));
        }
    }
}

void TWindowCommandsTest::RepeatedNamesMapListPositionsToTheStore()
{
    // Two sections named a: the first has one entry, the second two.
    Load(Fixture(QStringLiteral("dup.ini"), "[a]\nfirst=1\n[a]\nsecond=2\nthird=3\n"));
    // Each of the two sections named a gets an item of its own.
    QCOMPARE(fForm->SectionList->count(), 2);

    // Selecting the first lists the idents of the last of that name.
    ClickItem(fForm->SectionList, 0);
    QCOMPARE(fForm->SectionWr->text(), QStringLiteral("a"));
    QCOMPARE(fForm->IdentList->count(), 2);
    QCOMPARE(fForm->IdentList->item(0)->text(), QStringLiteral("second"));

    // Ident 0 shows entry 0 of the first section; the first has no entry 1.
    ClickItem(fForm->IdentList, 0);
    QCOMPARE(fForm->IdentWr->text(), QStringLiteral("first"));
    QCOMPARE(fForm->ValueWr->text(), QStringLiteral("1"));
    // The item becomes selected, yet the fields keep entry 0's name and value from the click
    // before.
    ClickItem(fForm->IdentList, 1);
    QCOMPARE(fForm->IdentList->SelectedPosition(), 1);
    QCOMPARE(fForm->IdentWr->text(), QStringLiteral("first"));
    QCOMPARE(fForm->ValueWr->text(), QStringLiteral("1"));
}

void TWindowCommandsTest::EmptyNamesKeepTheirPositionsButTheLastHasNoItem()
{
    Load(Fixture(QStringLiteral("empty.ini"), "[]\nx=1\n[b]\ny=2\n[]\nz=3\n"));
    QCOMPARE(fForm->ZemDIZEvar1->SectionCount(), 3);
    // The third section, the second one with the empty name, gets no item.
    QCOMPARE(fForm->SectionList->count(), 2);
    QCOMPARE(fForm->SectionList->item(0)->text(), QString());
    QCOMPARE(fForm->SectionList->item(1)->text(), QStringLiteral("b"));

    // The empty item names section 0 by position and the last empty-named
    // section by name.
    fForm->SectionWr->setText(QStringLiteral("before"));
    ClickItem(fForm->SectionList, 0);
    // SectionWr takes the empty name, which replaces the typed text.
    QCOMPARE(fForm->SectionWr->text(), QString());
    QCOMPARE(fForm->IdentList->count(), 1);
    QCOMPARE(fForm->IdentList->item(0)->text(), QStringLiteral("z"));
    ClickItem(fForm->IdentList, 0);
    QCOMPARE(fForm->IdentWr->text(), QStringLiteral("x"));
    QCOMPARE(fForm->ValueWr->text(), QStringLiteral("1"));

    ClickItem(fForm->SectionList, 1);
    QCOMPARE(fForm->SectionWr->text(), QStringLiteral("b"));
}

void TWindowCommandsTest::SecondLoadLeavesTheIdentListButItSelectsNothing()
{
    Load(Fixture(QStringLiteral("one.ini"), "[s]\nk1=v1\nk2=v2\n"));
    ClickItem(fForm->SectionList, 0);
    QCOMPARE(fForm->IdentList->count(), 2);

    Load(Fixture(QStringLiteral("two.ini"), "[t]\nz=9\n[u]\n"));
    QCOMPARE(fForm->SectionList->count(), 2);
    // The second load refills SectionList and selects nothing, but IdentList still holds the first
    // file's idents.
    QCOMPARE(fForm->SectionList->SelectedPosition(), -1);
    QCOMPARE(fForm->IdentList->count(), 2);
    QCOMPARE(fForm->IdentList->item(0)->text(), QStringLiteral("k1"));

    fForm->IdentWr->setText(QStringLiteral("I"));
    fForm->ValueWr->setText(QStringLiteral("V"));
    ClickItem(fForm->IdentList, 0);
    QCOMPARE(fForm->IdentList->SelectedPosition(), 0);
    QCOMPARE(fForm->IdentWr->text(), QStringLiteral("I"));
    QCOMPARE(fForm->ValueWr->text(), QStringLiteral("V"));
}

void TWindowCommandsTest::ExistenceChecks_data()
{
    QTest::addColumn<bool>("load");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("ident");
    // identCheck picks the Ident Exists button, which answers for the section as well. Otherwise
    // only Section Exists is pressed, and the ident caption keeps its default.
    QTest::addColumn<bool>("identCheck");
    QTest::addColumn<QString>("sectionAnswer");
    QTest::addColumn<QString>("identAnswer");  // after a section check alone: unchanged

    QTest::newRow("section, empty store") << false << "Section"
                                          << "Ident" << false << "No"
                                          << "Ident Exists?";
    QTest::newRow("ident, empty store") << false << "Section"
                                        << "Ident" << true << "No"
                                        << "No";
    // Section names are matched exactly: Three is found at position 2, but a different letter case
    // or a trailing blank gives No.
    QTest::newRow("third section") << true << "Three"
                                   << "" << false << "Yes @ pos 2"
                                   << "Ident Exists?";
    QTest::newRow("first section") << true << "one"
                                   << "" << false << "Yes @ pos 0"
                                   << "Ident Exists?";
    QTest::newRow("other letter case") << true << "three"
                                       << "" << false << "No"
                                       << "Ident Exists?";
    QTest::newRow("trailing blank") << true << "Three "
                                    << "" << false << "No"
                                    << "Ident Exists?";
    QTest::newRow("ident found") << true << "two"
                                 << "k2" << true << "Yes @ pos 1"
                                 << "Yes @ pos 1";
    QTest::newRow("ident missing") << true << "two"
                                   << "nope" << true << "Yes @ pos 1"
                                   << "No";
    // Idents also match by exact case. With the section missing, the ident check answers No for
    // both.
    QTest::newRow("ident in other case") << true << "two"
                                         << "K2" << true << "Yes @ pos 1"
                                         << "No";
    QTest::newRow("ident, section missing") << true << "four"
                                            << "k1" << true << "No"
                                            << "No";
}

void TWindowCommandsTest::ExistenceChecks()
{
    QFETCH(bool, load);
    QFETCH(QString, section);
    QFETCH(QString, ident);
    QFETCH(bool, identCheck);
    QFETCH(QString, sectionAnswer);
    QFETCH(QString, identAnswer);

    if (load)
        Load(Fixture(QStringLiteral("c.ini"), "[one]\n[two]\nk1=a\nk2=b\n[Three]\n"));
    // Sampled before any check, as the colour of an unanswered field; IdentWr keeps it when only
    // the section is checked.
    const QColor normal = DrawnColour(fForm->IdentWr);
    fForm->SectionWr->setText(section);
    fForm->IdentWr->setText(ident);
    QTest::mouseClick(identCheck ? fForm->IdentExistsBtn : fForm->SectionExistsBtn, Qt::LeftButton);

    QCOMPARE(fForm->SectionExistsBtn->text(), sectionAnswer);
    QCOMPARE(fForm->IdentExistsBtn->text(), identAnswer);
    // A No paints the field red, and any Yes paints it green.
    QCOMPARE(DrawnColour(fForm->SectionWr), sectionAnswer == QLatin1String("No") ? kRed : kGreen);
    const QColor identColour = !identCheck ? normal : identAnswer == QLatin1String("No") ? kRed : kGreen;
    QCOMPARE(DrawnColour(fForm->IdentWr), identColour);
    // The reset timer runs after every check.
    QVERIFY(fForm->FieldColor->isActive());
}

void TWindowCommandsTest::AnswersResetAfterTheLatestCheck()
{
    // The unanswered colour, for comparing after the reset.
    const QColor normal = DrawnColour(fForm->SectionWr);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    // With nothing loaded, both checks answer No. The second check comes a second after the first.
    QTest::mouseClick(fForm->IdentExistsBtn, Qt::LeftButton);
    QTest::qWait(1000);
    QTest::mouseClick(fForm->SectionExistsBtn, Qt::LeftButton);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    // The second check starts the full 1800 ms anew.
    QVERIFY(fForm->FieldColor->remainingTime() > 1700);

    // Past the first check's 1800 ms the answers still stand (unless this
    // machine was so slow that the second's have run out too).
    QTRY_VERIFY_WITH_TIMEOUT(sinceFirst.elapsed() >= 2100, 3000);
    // At 2100 ms after the first check, about 1100 ms have passed since the second, well within
    // its 1800 ms, so both captions still read No and SectionWr is red. The branch is skipped once
    // 1700 ms have passed since the second check.
    if (sinceSecond.elapsed() < 1700) {
        QCOMPARE(fForm->SectionExistsBtn->text(), QStringLiteral("No"));
        QCOMPARE(fForm->IdentExistsBtn->text(), QStringLiteral("No"));
        QCOMPARE(DrawnColour(fForm->SectionWr), kRed);
    }

    // Waits up to 4 s for the reset, which must not come earlier than 1790 ms after the second
    // check, ten short of its 1800.
    QTRY_COMPARE_WITH_TIMEOUT(fForm->SectionExistsBtn->text(), QStringLiteral("Section Exists?"), 4000);
    QVERIFY2(sinceSecond.elapsed() >= 1790, qPrintable(QString::number(sinceSecond.elapsed())));
    QCOMPARE(fForm->IdentExistsBtn->text(), QStringLiteral("Ident Exists?"));
    QCOMPARE(DrawnColour(fForm->SectionWr), normal);
    QCOMPARE(DrawnColour(fForm->IdentWr), normal);
    // The reset restores the base colour that the application's palette gives this field, not just
    // a matching drawn pixel.
    QCOMPARE(fForm->SectionWr->palette().color(QPalette::Base),
             QApplication::palette(fForm->SectionWr).color(QPalette::Base));
    QVERIFY(!fForm->FieldColor->isActive());
}

void TWindowCommandsTest::AnswersResetBehindAnOpenMessageBox()
{
    // The check starts the 1800 ms reset. The Read String box below then stays open for 2200 ms,
    // past that time, before the caption is read.
    QTest::mouseClick(fForm->SectionExistsBtn, Qt::LeftButton);
    QString captionWhileOpen;
    TModalWatch<QMessageBox> watch([&](QMessageBox* box) {
        QTimer::singleShot(2200, box, [&, box] {
            captionWhileOpen = fForm->SectionExistsBtn->text();
            box->accept();
        });
    });
    QTest::mouseClick(fForm->ReadStringBtn, Qt::LeftButton);
    QCOMPARE(watch.Answered(), 1);
    // The caption reset while the modal box was running its own loop.
    QCOMPARE(captionWhileOpen, QStringLiteral("Section Exists?"));
}

void TWindowCommandsTest::ReadString_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("ident");
    QTest::addColumn<QString>("shown");
    // The value is everything after the first =, with the spaces and the second = included.
    QTest::newRow("value") << "s"
                           << "k"
                           << "v = w";
    // Markup is shown as plain text, not rendered.
    QTest::newRow("value looking like markup") << "s"
                                               << "html"
                                               << "<b>x</b>";
    QTest::newRow("empty value") << "s"
                                 << "empty"
                                 << "";
    // A missing ident or section still shows a box, with empty text.
    QTest::newRow("missing ident") << "s"
                                   << "none"
                                   << "";
    QTest::newRow("missing section") << "t"
                                     << "k"
                                     << "";
}

void TWindowCommandsTest::ReadString()
{
    QFETCH(QString, section);
    QFETCH(QString, ident);
    QFETCH(QString, shown);
    Load(Fixture(QStringLiteral("r.ini"), "[s]\nk=v = w\nempty=\nhtml=<b>x</b>\n"));
    fForm->SectionWr->setText(section);
    fForm->IdentWr->setText(ident);

    TMessageBoxWatch boxes;
    QTest::mouseClick(fForm->ReadStringBtn, Qt::LeftButton);
    // Each read shows exactly one plain-text box with no icon, one button and the program's title.
    QCOMPARE(boxes.Seen().count, 1);
    QCOMPARE(boxes.Seen().text, shown);
    QCOMPARE(boxes.Seen().textFormat, Qt::PlainText);
    QCOMPARE(boxes.Seen().icon, QMessageBox::NoIcon);
    QCOMPARE(boxes.Seen().buttonCount, 1);
    QCOMPARE(boxes.Seen().title, ApplicationTitle());
}

void TWindowCommandsTest::WriteStringChangesTheStoreButNotTheLists()
{
    Load(Fixture(QStringLiteral("w.ini"), "[a]\nk=v\n[b]\n"));
    ClickItem(fForm->SectionList, 0);

    // A new section: not listed, but found at the former section count.
    fForm->SectionWr->setText(QStringLiteral("new"));
    fForm->IdentWr->setText(QStringLiteral("n"));
    fForm->ValueWr->setText(QStringLiteral(" spaced "));
    QTest::mouseClick(fForm->WriteStringBtn, Qt::LeftButton);
    // Writing a new section leaves both lists, the selection and the fields as they were.
    QCOMPARE(fForm->SectionList->count(), 2);
    QCOMPARE(fForm->SectionList->SelectedPosition(), 0);
    QCOMPARE(fForm->SectionWr->text(), QStringLiteral("new"));
    QCOMPARE(fForm->ValueWr->text(), QStringLiteral(" spaced "));
    QTest::mouseClick(fForm->SectionExistsBtn, Qt::LeftButton);
    QCOMPARE(fForm->SectionExistsBtn->text(), QStringLiteral("Yes @ pos 2"));
    {
        TMessageBoxWatch boxes;
        QTest::mouseClick(fForm->ReadStringBtn, Qt::LeftButton);
        // The value keeps its leading and trailing spaces.
        QCOMPARE(boxes.Seen().text, QStringLiteral(" spaced "));
    }

    // A new ident in the selected section shows once the section is
    // selected again, as its last item.
    fForm->SectionWr->setText(QStringLiteral("a"));
    fForm->IdentWr->setText(QStringLiteral("added"));
    QTest::mouseClick(fForm->WriteStringBtn, Qt::LeftButton);
    QCOMPARE(fForm->IdentList->count(), 1);
    ClickItem(fForm->SectionList, 0);
    QCOMPARE(fForm->IdentList->count(), 2);
    QCOMPARE(fForm->IdentList->item(1)->text(), QStringLiteral("added"));
    // The store is asked directly, not through the form.
    QCOMPARE(fForm->ZemDIZEvar1->ReadString(u"a", u"added"), u" spaced ");

    // Nothing is saved.
    QFile file(fDir->filePath(QStringLiteral("w.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[a]\nk=v\n[b]\n"));
}

void TWindowCommandsTest::LongTextsPassUncut()
{
    // Far beyond the 32,767 characters that a Qt edit field keeps by default.
    const QString name = LongText(100000, QStringLiteral("SECTION"));
    const QString value = LongText(100000, QStringLiteral("VALUE"));
    // The long name is section 1, after a short one, and its one key holds the long value.
    Load(Fixture(QStringLiteral("long.ini"), "[short]\n[" + name.toUtf8() + "]\nkey=" + value.toUtf8() + "\n"));

    // List -> fields -> Write String -> Read String.
    QTest::mouseClick(fForm->windowHandle(), Qt::LeftButton, {}, ItemPoint(fForm->SectionList, 1));
    // Sizes are compared first, so a cut shows as two numbers rather than as a comparison of two
    // 100000-character strings.
    QCOMPARE(fForm->SectionWr->text().size(), name.size());
    QCOMPARE(fForm->SectionWr->text(), name);
    QTest::mouseClick(fForm->windowHandle(), Qt::LeftButton, {}, ItemPoint(fForm->IdentList, 0));
    QCOMPARE(fForm->ValueWr->text(), value);
    // Write String stores the fields back; both the store and Read String must then return the
    // whole value.
    QTest::mouseClick(fForm->WriteStringBtn, Qt::LeftButton);
    QCOMPARE(fForm->ZemDIZEvar1->ReadString(name.toStdU16String(), u"key"), value.toStdU16String());
    {
        TMessageBoxWatch boxes;
        QTest::mouseClick(fForm->ReadStringBtn, Qt::LeftButton);
        QCOMPARE(boxes.Seen().text.size(), value.size());
        QCOMPARE(boxes.Seen().text, value);
    }
    QTest::mouseClick(fForm->SectionExistsBtn, Qt::LeftButton);
    // The long section is found at position 1 and its key at position 0.
    QCOMPARE(fForm->SectionExistsBtn->text(), QStringLiteral("Yes @ pos 1"));
    QTest::mouseClick(fForm->IdentExistsBtn, Qt::LeftButton);
    QCOMPARE(fForm->IdentExistsBtn->text(), QStringLiteral("Yes @ pos 0"));

    // A text the user pastes into a field stays whole too.
    QApplication::setActiveWindow(fForm.get());
    QVERIFY(QTest::qWaitForWindowActive(fForm.get()));
    const QString pasted = LongText(100000, QStringLiteral("PASTED"));
    QGuiApplication::clipboard()->setText(pasted);
    for (QLineEdit* field : {fForm->SectionWr, fForm->IdentWr, fForm->ValueWr}) {
        field->setFocus();
        // Ctrl+A selects the field's text, so Ctrl+V replaces it with the whole clipboard text.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(field->text() == pasted,
                 qPrintable(field->objectName() + QStringLiteral(": %1 characters").arg(field->text().size())));
    }
    // All three fields now hold the pasted text, so it is written as section, ident and value at
    // once.
    QTest::mouseClick(fForm->WriteStringBtn, Qt::LeftButton);
    QCOMPARE(fForm->ZemDIZEvar1->ReadString(pasted.toStdU16String(), pasted.toStdU16String()), pasted.toStdU16String());

    // So does a path typed into the open-file dialog: the load's error names
    // the whole of it.
    QString path = fDir->path();
    // Adds /folder until the path reaches 33000 characters, past the 32767 an edit field keeps by
    // default, then adds a file name. None of these folders is created, so the load fails.
    while (path.size() < 33000)
        path += QStringLiteral("/folder");
    path += QStringLiteral("/x.ini");
    TMessageBoxWatch boxes;
    Load(path);
    QCOMPARE(boxes.Seen().count, 1);
    QVERIFY2(boxes.Seen().text.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)),
             qPrintable(boxes.Seen().text.left(100)));
}

void TWindowCommandsTest::DonateOpensTheDonationPage()
{
    TUrlCatcher catcher;
    // https addresses go to the catcher's Open slot instead of the browser, for this click only.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    // The click lands inside the donate button, at a point well within its area.
    QTest::mouseClick(fForm->DonateBtn, Qt::LeftButton, {}, QPoint(50, 20));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(catcher.opened.size(), 1);
    const QUrl url = catcher.opened.first();
    // The address must equal the one the build defines, use https and carry a button id after the
    // fixed query prefix.
    QCOMPARE(url, QUrl(QStringLiteral(DIZEVAR_DONATE_URL)));
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.path(), QStringLiteral("/cgi-bin/webscr"));
    QVERIFY2(url.query().startsWith(QStringLiteral("cmd=_s-xclick&hosted_button_id=")), qPrintable(url.query()));
    QVERIFY(url.query().size() > QStringLiteral("cmd=_s-xclick&hosted_button_id=").size());

    // A press that leaves the picture before the release opens nothing.
    QTest::mousePress(fForm->DonateBtn, Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseRelease(fForm->DonateBtn, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(catcher.opened.size(), 1);
}

int main(int argc, char** argv)
{
    // The application object is built first, as every widget needs one. InstallWindowFont runs
    // before qExec, and so before any init builds a form.
    TDemoApplication app(argc, argv);
    InstallWindowFont();
    TWindowCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_commands_test.moc"
