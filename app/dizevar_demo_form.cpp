#include "dizevar_demo_form.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <utility>

#include "application_title.h"
#include "busy_cursor.h"
#include "error_display.h"
#include "preview_text.h"
#include "text_conversion.h"
#include "window_font.h"

TDIZEvarDemoForm* DIZEvarDemoForm = nullptr;

namespace {

constexpr int kFieldColorInterval = 1800;  // ms from the latest check to the reset
const QColor kAbsent(255, 0, 0);
const QColor kFound(0, 128, 0);

// SetFieldColor: the background of an edit field.
void SetFieldColor(QLineEdit* field, const QColor& colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colour);
    field->setPalette(palette);
}

// NormalFieldColor: the background an edit field has by default.
QColor NormalFieldColor(const QLineEdit* field)
{
    return QApplication::palette(field).color(QPalette::Base);
}

QString FoundAt(int32_t position)
{
    return QStringLiteral("Yes @ pos ") + QString::number(position);
}

// Handler: a handler bound to its event. An error that leaves the handler
// ends it and is shown by the default error display; it is caught here, at
// the edge of our own code, because Qt does not let exceptions pass through
// its event dispatch (its frames would skip their clean-up).
template <class Slot>
auto Handler(TDIZEvarDemoForm* form, Slot slot)
{
    return [form, slot] {
        try {
            (form->*slot)();
        } catch (const std::exception& error) {
            ShowError(error, form);
        }
    };
}

}  // namespace

// The layout makes the visual components. The font goes on the window
// first, so that every control takes it as it is made (a layout file holds
// font sizes in points only, the window's is given in pixels). The store is
// made from its owner alone: the window is no store component, so it holds
// the store itself and destroys it with itself.
TDIZEvarDemoForm::TDIZEvarDemoForm(QWidget* parent)
    : QWidget(parent),
      FieldColor(new QTimer(this)),
      OpenDialog1(new TOpenDialog(this)),
      ZemDIZEvar1(std::make_unique<dizevar::TZemDIZEvar>(nullptr))
{
    setFont(WindowFont());
    setupUi(this);

    FieldColor->setInterval(kFieldColorInterval);
    FieldColor->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5% early
    FieldColor->setSingleShot(false);            // FieldColorTimer stops it

    connect(LoadINI, &QPushButton::clicked, this, Handler(this, &TDIZEvarDemoForm::LoadINIClick));
    connect(SectionExistsBtn, &QPushButton::clicked, this, Handler(this, &TDIZEvarDemoForm::SectionExistsBtnClick));
    connect(IdentExistsBtn, &QPushButton::clicked, this, Handler(this, &TDIZEvarDemoForm::IdentExistsBtnClick));
    connect(FieldColor, &QTimer::timeout, this, Handler(this, &TDIZEvarDemoForm::FieldColorTimer));
    connect(SectionList, &TListBox::Click, this, Handler(this, &TDIZEvarDemoForm::SectionListClick));
    connect(IdentList, &TListBox::Click, this, Handler(this, &TDIZEvarDemoForm::IdentListClick));
    connect(ReadStringBtn, &QPushButton::clicked, this, Handler(this, &TDIZEvarDemoForm::ReadStringBtnClick));
    connect(DonateBtn, &TClickableImage::clicked, this, Handler(this, &TDIZEvarDemoForm::DonateBtnClick));
    connect(WriteStringBtn, &QPushButton::clicked, this, Handler(this, &TDIZEvarDemoForm::WriteStringBtnClick));

    INIPreview->setFocus();
}

TDIZEvarDemoForm::~TDIZEvarDemoForm() = default;

// LoadINIClick: a cancel changes nothing. Each use of the open dialog gets
// a fresh one, which keeps only the confirmed file. When the file cannot be opened,
// the store's error ends the command before the memo or the lists change.
// A large file takes seconds: the busy cursor shows from the confirmed
// file until the text and the lists are in place, and is gone before an
// error is shown.
void TDIZEvarDemoForm::LoadINIClick()
{
    const bool confirmed = OpenDialog1->Execute();
    TOpenDialog* const used = std::exchange(OpenDialog1, OpenDialog1->Successor());
    used->deleteLater();
    if (!confirmed)
        return;
    const TBusyCursor busy;
    const std::u16string path = ToText(OpenDialog1->FileName());
    ZemDIZEvar1->LoadINI(path);
    INIPreview->setPlainText(PreviewText(path));
    SectionList->FillFromText(ZemDIZEvar1->SectionsToString());
}

void TDIZEvarDemoForm::SectionExistsBtnClick()
{
    SetFieldColor(SectionWr, kAbsent);
    FieldColor->stop();
    FieldColor->start();
    SectionExistsBtn->setText(QStringLiteral("No"));
    const int32_t position = ZemDIZEvar1->SectionExists(ToText(SectionWr->text()));
    if (position != -1) {
        SectionExistsBtn->setText(FoundAt(position));
        SetFieldColor(SectionWr, kFound);
    }
}

void TDIZEvarDemoForm::IdentExistsBtnClick()
{
    SectionExistsBtnClick();
    SetFieldColor(IdentWr, kAbsent);
    IdentExistsBtn->setText(QStringLiteral("No"));
    const int32_t position = ZemDIZEvar1->IdentExists(ToText(SectionWr->text()), ToText(IdentWr->text()));
    if (position != -1) {
        IdentExistsBtn->setText(FoundAt(position));
        SetFieldColor(IdentWr, kFound);
    }
}

// FieldColorTimer: both answers go back, whichever check ran.
void TDIZEvarDemoForm::FieldColorTimer()
{
    SetFieldColor(SectionWr, NormalFieldColor(SectionWr));
    SetFieldColor(IdentWr, NormalFieldColor(IdentWr));
    SectionExistsBtn->setText(QStringLiteral("Section Exists?"));
    IdentExistsBtn->setText(QStringLiteral("Ident Exists?"));
    FieldColor->stop();
}

// SectionListClick: the idents are found by the item's text, which the store
// resolves to the last section of that name; the section field by the
// item's position, checked against the store first.
void TDIZEvarDemoForm::SectionListClick()
{
    const int position = SectionList->SelectedPosition();
    if (position < 0)
        return;
    IdentWr->setText(QString());
    ValueWr->setText(QString());
    IdentList->clear();
    const QString name = SectionList->item(position)->text();
    IdentList->FillFromText(ZemDIZEvar1->IdentsToString(ToText(name)));
    if (position < ZemDIZEvar1->SectionCount())
        SectionWr->setText(ToQString(ZemDIZEvar1->Section(position).name));
}

// IdentListClick: both positions are checked against the store; an ident
// list left from before a load has no selected section and does nothing.
void TDIZEvarDemoForm::IdentListClick()
{
    const int entry = IdentList->SelectedPosition();
    if (entry < 0)
        return;
    const int section = SectionList->SelectedPosition();
    if (section < 0 || section >= ZemDIZEvar1->SectionCount())
        return;
    const dizevar::TSection chosen = ZemDIZEvar1->Section(section);
    if (static_cast<size_t>(entry) >= chosen.idents.size())
        return;
    IdentWr->setText(ToQString(chosen.idents[static_cast<size_t>(entry)][0]));
    ValueWr->setText(ToQString(chosen.idents[static_cast<size_t>(entry)][1]));
}

// ReadStringBtnClick: a missing entry shows an empty box, not an error.
void TDIZEvarDemoForm::ReadStringBtnClick()
{
    const std::u16string value = ZemDIZEvar1->ReadString(ToText(SectionWr->text()), ToText(IdentWr->text()));
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), ToQString(value), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// DonateBtnClick: the address is a build setting; a browser that cannot be
// started is not reported.
void TDIZEvarDemoForm::DonateBtnClick()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(DIZEVAR_DONATE_URL)));
}

// WriteStringBtnClick: the store changes in memory only; the lists show the
// change when they are next filled.
void TDIZEvarDemoForm::WriteStringBtnClick()
{
    ZemDIZEvar1->WriteString(ToText(SectionWr->text()), ToText(IdentWr->text()), ToText(ValueWr->text()));
}
