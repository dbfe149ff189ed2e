// The demo window right after start, its layout when resized, the program's
// start and end, the title rule and the default error display.
#include <QtTest>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "application_title.h"
#include "demo_application.h"
#include "dizevar/errors.h"
#include "dizevar_demo_form.h"
#include "error_display.h"
#include "modal_watch.h"
#include "start_up.h"
#include "window_font.h"

namespace {

// A receiver whose event handling fails with the given error.
template <class Error>
class TFailingReceiver : public QObject {
public:
    // Stores only the pointer, so the text must outlive the receiver; every use here passes a
    // string literal.
    explicit TFailingReceiver(const char* message) : fMessage(message) {}
    // Every event throws, so the error leaves the handler inside QCoreApplication::sendEvent,
    // where the tests expect the application to catch it.
    bool event(QEvent*) override { throw Error(fMessage); }

private:
    const char* fMessage;
};

// Every event throws EAbort, the error kind the tests expect to end without any message box.
class TAbortingReceiver : public QObject {
public:
    bool event(QEvent*) override { throw EAbort(); }
};

// Shorthand so the geometry table reads as x, y, width, height columns.
QRect At(int x, int y, int w, int h)
{
    return QRect(x, y, w, h);
}

}  // namespace

// Each slot builds its own form, receiver or message-box watch. Across slots they share the single
// TDemoApplication made in main and the global DIZEvarDemoForm, which the RunDemo tests expect to
// be set during a run and null after it.
class TWindowStartTest : public QObject {
    Q_OBJECT

private slots:
    void StateRightAfterStart();
    void ControlsSitWhereTheLayoutPutsThem();
    void TabVisitsTheControlsInOrderAndSkipsTheRest();
    void ResizingChangesOnlyTheMemoHeight();
    // A slot ending in _data supplies the rows, and QtTest runs the slot of the same name once per
    // row.
    void TitleRule_data();
    void TitleRule();
    void ErrorDisplayText_data();
    void ErrorDisplayText();
    void ErrorLeavingAHandlerIsShownAndTheLoopGoesOn();
    void AbortErrorShowsNothing();
    void FailedWindowCreationShowsTheErrorAndEndsWithOne();
    void ClosingTheWindowEndsTheRunWithZero();
};

void TWindowStartTest::StateRightAfterStart()
{
    TDIZEvarDemoForm form;
    form.show();
    // Sizes and focus are only compared after the window is exposed, so they reflect the shown
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("DIZEvar 1.0 Demo - Tamsel"));
    QCOMPARE(form.size(), QSize(1030, 580));
    QCOMPARE(form.INIPreview->toPlainText(), QString());
    // Focus starts in the memo even though it comes last in the tab chain checked in the tab test.
    QCOMPARE(form.focusWidget(), form.INIPreview);
    QCOMPARE(form.INIPreview->textCursor().position(), 0);

    const struct {
        QLineEdit* edit;
        const char* text;
    } edits[] = {{form.SectionWr, "Section"}, {form.IdentWr, "Ident"}, {form.ValueWr, "Value"}};
    for (const auto& e : edits) {
        QCOMPARE(e.edit->text(), QString::fromLatin1(e.text));
        // The edits' normal colour, which the existence checks come back to.
        QCOMPARE(e.edit->palette().color(QPalette::Base), QApplication::palette(e.edit).color(QPalette::Base));
    }
    const struct {
        QPushButton* button;
        const char* caption;
    } buttons[] = {{form.LoadINI, "Load INI file"},
                   {form.WriteStringBtn, "Write String"},
                   {form.SectionExistsBtn, "Section Exists?"},
                   {form.IdentExistsBtn, "Ident Exists?"},
                   {form.ReadStringBtn, "Read String"}};
    for (const auto& b : buttons) {
        QCOMPARE(b.button->text(), QString::fromLatin1(b.caption));
        QVERIFY(!b.button->isDefault());
        QVERIFY(!b.button->autoDefault());
    }
    for (QListWidget* list : {form.SectionList, form.IdentList}) {
        QCOMPARE(list->count(), 0);
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!list->isSortingEnabled());
    }

    // The colour timer is created stopped, with 1800 as the interval it is set to.
    QVERIFY(!form.FieldColor->isActive());
    QCOMPARE(form.FieldColor->interval(), 1800);

    // The store exists but is empty, names no file and has no OnUpdate handler, and the open
    // dialog holds no file name yet.
    QVERIFY(form.ZemDIZEvar1 != nullptr);
    QCOMPARE(form.ZemDIZEvar1->SectionCount(), 0);
    QCOMPARE(form.ZemDIZEvar1->FilePath(), std::u16string());
    QVERIFY(!form.ZemDIZEvar1->OnUpdate);
    QVERIFY(form.OpenDialog1->FileName().isEmpty());

    QCOMPARE(form.Instructions->toPlainText(),
             QStringLiteral("Instructions\n"
                            "\n"
                            "Please visit the official Tamsel YouTube channel for video instructions.\n"
                            "They are short, informative and easier to understand than a text manual.\n"
                            "\n"
                            "Donate a couple of Euros if you like what we develop.\n"
                            "\n"
                            "Any type of support is highly appreciated."));
    // Disabled as well as read-only, so the instructions take neither typing nor focus, which is
    // why Tab skips them.
    QVERIFY(!form.Instructions->isEnabled());
    QVERIFY(form.Instructions->isReadOnly());
    QCOMPARE(form.Instructions->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form.Instructions->frameShape(), QFrame::NoFrame);

    QCOMPARE(form.INIPreview->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(!form.INIPreview->isReadOnly());
    // tabChangesFocus lets Tab leave the memo instead of inserting a tab character, as the tab
    // test checks.
    QVERIFY(form.INIPreview->tabChangesFocus());
    QCOMPARE(form.INIPreview->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.INIPreview->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // 109x55 is also the button's size in the layout table. A picture with an alpha channel must
    // still be fully opaque at its top-left pixel.
    QCOMPARE(form.DonateBtn->pixmap().size(), QSize(109, 55));
    QVERIFY(!form.DonateBtn->pixmap().hasAlphaChannel() ||
            form.DonateBtn->pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0).alpha() == 255);

    // Every control takes the window's font: Tahoma where fonts-wine is there.
    QCOMPARE(form.font().pixelSize(), 11);
    // The family is only checked where that font file exists, because otherwise another family
    // stands in. The 11-pixel size is checked everywhere.
    if (QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
        QCOMPARE(QFontInfo(form.font()).family(), QStringLiteral("Tahoma"));
    // These two spot checks show that children inherit the window's font.
    QCOMPARE(form.LoadINI->font(), form.font());
    QCOMPARE(form.SectionList->font(), form.font());
}

void TWindowStartTest::ControlsSitWhereTheLayoutPutsThem()
{
    TDIZEvarDemoForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Places are relative to the form. For example, the memo spans x 0 to 496, the right-hand
    // controls start at x 503, and LoadINI ends at 503+522=1025, inside the 1030-pixel width.
    const struct {
        QWidget* control;
        QRect place;
    } table[] = {
        {form.DonateBtn, At(503, 432, 109, 55)},      {form.INIPreview, At(0, 0, 497, 580)},
        {form.LoadINI, At(503, 8, 522, 25)},          {form.WriteStringBtn, At(736, 129, 161, 23)},
        {form.SectionWr, At(736, 48, 286, 21)},       {form.IdentWr, At(736, 75, 286, 21)},
        {form.ValueWr, At(736, 102, 286, 21)},        {form.SectionExistsBtn, At(903, 129, 119, 23)},
        {form.IdentExistsBtn, At(903, 158, 119, 23)}, {form.SectionList, At(503, 48, 121, 250)},
        {form.IdentList, At(630, 48, 100, 250)},      {form.ReadStringBtn, At(736, 158, 161, 23)},
        {form.Instructions, At(503, 304, 514, 106)},
    };
    for (const auto& row : table) {
        // A failure names the control by its objectName.
        QVERIFY2(row.control->parentWidget() == &form, qPrintable(row.control->objectName()));
        QCOMPARE(row.control->geometry(), row.place);
        QVERIFY(row.control->isVisible());
    }

    // Each control is what a click on its middle reaches.
    for (const auto& row : table) {
        // childAt returns the deepest widget at the point, such as a list's viewport, so a child
        // of the control also counts as a hit.
        QWidget* hit = form.childAt(row.place.center());
        QVERIFY2(hit == row.control || row.control->isAncestorOf(hit),
                 qPrintable(row.control->objectName() + QStringLiteral(" is covered by ") +
                            (hit ? hit->objectName() + QLatin1Char(' ') + QLatin1String(hit->metaObject()->className())
                                 : QStringLiteral("nothing"))));
    }

    // A list item is 13 pixels high.
    form.SectionList->addItem(QStringLiteral("a"));
    // The lists start empty, so one item is added to measure a row.
    QCOMPARE(form.SectionList->visualItemRect(form.SectionList->item(0)).height(), 13);
}

void TWindowStartTest::TabVisitsTheControlsInOrderAndSkipsTheRest()
{
    TDIZEvarDemoForm form;
    form.show();
    // Keyboard focus needs an active window, and qWaitForWindowActive waits until the platform
    // reports it.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.INIPreview);

    // One full round from the memo back to it. DonateBtn and Instructions are absent, so Tab must
    // never land on them.
    const QList<QWidget*> expected = {form.LoadINI,   form.WriteStringBtn,   form.SectionWr,      form.IdentWr,
                                      form.ValueWr,   form.SectionExistsBtn, form.IdentExistsBtn, form.SectionList,
                                      form.IdentList, form.ReadStringBtn,    form.INIPreview};
    for (QWidget* next : expected) {
        // The key goes to whichever widget holds focus now, so each step starts where the previous
        // one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Object names are compared so that a failure prints which control got focus instead of
        // two pointers.
        QCOMPARE(QApplication::focusWidget()->objectName(), next->objectName());
    }
    // Tab in the memo moves on rather than typing a tab.
    QCOMPARE(form.INIPreview->toPlainText(), QString());
}

void TWindowStartTest::ResizingChangesOnlyTheMemoHeight()
{
    TDIZEvarDemoForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QList<QWidget*> others;
    QList<QRect> before;
    // The casts give the initializer list one element type, since the controls are of different
    // classes.
    for (QWidget* w : {static_cast<QWidget*>(form.DonateBtn), static_cast<QWidget*>(form.LoadINI),
                       static_cast<QWidget*>(form.SectionWr), static_cast<QWidget*>(form.SectionList),
                       static_cast<QWidget*>(form.IdentExistsBtn), static_cast<QWidget*>(form.Instructions)}) {
        others << w;
        before << w->geometry();
    }

    // One size larger and one smaller than the 1030x580 start. Both are checked against the
    // geometries recorded at the start.
    for (const QSize size : {QSize(1300, 800), QSize(700, 300)}) {
        form.resize(size);
        // QTRY_COMPARE keeps processing events until the window system has applied the resize.
        QTRY_COMPARE(form.size(), size);
        // Only the memo follows the window: x 0 and width 497 stay, and the height becomes the
        // window's, e.g. 800 for 1300x800.
        QTRY_COMPARE(form.INIPreview->geometry(), QRect(0, 0, 497, size.height()));
        for (qsizetype i = 0; i < others.size(); ++i)
            QCOMPARE(others[i]->geometry(), before[i]);
    }
    // A window narrower than the memo cuts it off rather than squeezing it.
    form.resize(300, 200);
    QTRY_COMPARE(form.size(), QSize(300, 200));
    // At 300 pixels the window is narrower than 497, yet the memo keeps its width and is clipped.
    QCOMPARE(form.INIPreview->width(), 497);
}

void TWindowStartTest::TitleRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The rows show the rule. Take the part after the last slash and cut it at its first dot, then
    // lower every letter after the first and leave the first as it is. For example,
    // DIZEvarDemo.exe.old becomes DIZEvarDemo and then Dizevardemo. A dot in a folder name does
    // not count, and .Hidden leaves nothing before its dot.
    QTest::newRow("plain") << "/usr/bin/DIZEvarDemo"
                           << "Dizevardemo";
    QTest::newRow("cut at the first dot") << "/opt/a.b/DIZEvarDemo.exe.old"
                                          << "Dizevardemo";
    QTest::newRow("first kept lower") << "/x/dEMO"
                                      << "demo";
    QTest::newRow("one letter") << "/x/Q"
                                << "Q";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/x/ÄÖÜx") << QString::fromUtf8("Äöüx");
    QTest::newRow("dot first") << "/x/.Hidden"
                               << "";
    QTest::newRow("no folder") << "Tool.bin"
                               << "Tool";
}

void TWindowStartTest::TitleRule()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TitleOfExecutable(path), title);
}

void TWindowStartTest::ErrorDisplayText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows show the rule. A full stop is added when the last character sorts above '.', as
    // letters, digits, '/' and non-ASCII do. None is added for '.' itself, for anything below it
    // ('-', '!', ')', blank) or for empty text. For example, "in /tmp/" gains one, while "a-" does
    // not.
    QTest::newRow("letter") << "Cannot open file \"/a\". No such file or directory"
                            << "Cannot open file \"/a\". No such file or directory.";
    QTest::newRow("digit") << "code 7"
                           << "code 7.";
    QTest::newRow("slash, just above '.'") << "in /tmp/"
                                           << "in /tmp/.";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Größe") << QString::fromUtf8("Größe.");
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("hyphen, just below '.'") << "a-"
                                            << "a-";
    QTest::newRow("bang") << "Stop!"
                          << "Stop!";
    QTest::newRow("parenthesis") << "(none)"
                                 << "(none)";
    QTest::newRow("blank") << "trailing "
                           << "trailing ";
    QTest::newRow("empty") << ""
                           << "";
}

void TWindowStartTest::ErrorDisplayText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // The leading :: picks the free function, because inside the class the plain name is this
    // slot.
    QCOMPARE(::ErrorDisplayText(message), shown);
}

void TWindowStartTest::ErrorLeavingAHandlerIsShownAndTheLoopGoesOn()
{
    // The watch exists before the event is sent, so it records any box raised while sending.
    TMessageBoxWatch watch;
    TFailingReceiver<dizevar::EFOpenError> failing(
        "Cannot open file \"/nowhere/\xC3\xA4.ini\". No such file or directory");
    QEvent event(QEvent::User);
    // A false return shows the error was caught on its way out of the handler instead of reaching
    // the test.
    QVERIFY(!QCoreApplication::sendEvent(&failing, &event));

    QCOMPARE(watch.Seen().count, 1);
    QCOMPARE(watch.Seen().title, ApplicationTitle());
    // The title comes from the test binary's name. window_start_test has no dot and starts
    // lower-case, so it comes out unchanged.
    QCOMPARE(watch.Seen().title, QStringLiteral("window_start_test"));  // first character as it is
    // The message ends in a letter, so a full stop is appended.
    QCOMPARE(watch.Seen().text, QString::fromUtf8("Cannot open file \"/nowhere/ä.ini\". No such file or directory."));
    QCOMPARE(watch.Seen().icon, QMessageBox::Critical);
    QCOMPARE(watch.Seen().buttonCount, 1);
    // Plain text, so quotes and slashes in the path are not read as markup.
    QCOMPARE(watch.Seen().textFormat, Qt::PlainText);

    // The loop goes on delivering events.
    bool later = false;
    // A zero-delay timer only fires if the event loop is still delivering events after the
    // exception.
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY(later);
}

void TWindowStartTest::AbortErrorShowsNothing()
{
    TMessageBoxWatch watch;
    TAbortingReceiver aborting;
    QEvent event(QEvent::User);
    // The return value is ignored, because only the absence of a box matters here.
    QCoreApplication::sendEvent(&aborting, &event);
    // Processes events for 50 ms, so a box queued to appear later would still be counted.
    QTest::qWait(50);
    QCOMPARE(watch.Seen().count, 0);
}

void TWindowStartTest::FailedWindowCreationShowsTheErrorAndEndsWithOne()
{
    TMessageBoxWatch watch;
    // The factory throws before any form exists. The cast relies on main having made a
    // TDemoApplication.
    const int exitCode = RunDemo(
        *static_cast<TDemoApplication*>(QCoreApplication::instance()),
        []() -> std::unique_ptr<TDIZEvarDemoForm> { throw std::runtime_error("Cannot read the donate picture"); });
    // Exit code 1 marks a run whose window could not be made.
    QCOMPARE(exitCode, 1);
    QCOMPARE(watch.Seen().count, 1);
    // The error's what() text is shown with a full stop added by the same rule as
    // ErrorDisplayText.
    QCOMPARE(watch.Seen().text, QStringLiteral("Cannot read the donate picture."));
    QCOMPARE(watch.Seen().icon, QMessageBox::Critical);
    // No form was made, so the global form pointer is still null.
    QCOMPARE(DIZEvarDemoForm, nullptr);
}

void TWindowStartTest::ClosingTheWindowEndsTheRunWithZero()
{
    TDIZEvarDemoForm* during = nullptr;
    dizevar::TZemDIZEvar* store = nullptr;
    const int exitCode = RunDemo(*static_cast<TDemoApplication*>(QCoreApplication::instance()), [&] {
        auto form = std::make_unique<TDIZEvarDemoForm>();
        // The timer's context is the form, so it cannot fire after the form is gone. When it
        // fires, reading the global shows that RunDemo has set it by then.
        QTimer::singleShot(0, form.get(), [&] {
            during = DIZEvarDemoForm;
            store = DIZEvarDemoForm->ZemDIZEvar1.get();
            // Closing the window is what the test expects to end the run with exit code 0.
            DIZEvarDemoForm->close();
        });
        return form;
    });
    QCOMPARE(exitCode, 0);
    QVERIFY(during != nullptr);
    QVERIFY(store != nullptr);
    // After the run, the global form pointer is null again.
    QCOMPARE(DIZEvarDemoForm, nullptr);
    // The run leaves an application window icon set.
    QVERIFY(!QApplication::windowIcon().isNull());
}

int main(int argc, char** argv)
{
    // Made before any widget. The tests cast QCoreApplication::instance() back to
    // TDemoApplication, so it must be this type.
    TDemoApplication app(argc, argv);
    // Installed before qExec, so every form the tests build gets the window font.
    InstallWindowFont();
    TWindowStartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_start_test.moc"
