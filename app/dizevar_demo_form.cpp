#include "dizevar_demo_form.h"

#include <QTimer>

#include "window_font.h"

TDIZEvarDemoForm* DIZEvarDemoForm = nullptr;

namespace {
constexpr int kFieldColorInterval = 1800;  // ms from the latest check to the reset
}

// The layout makes the visual components. The font goes on the window
// first, so that every control takes it as it is made (a layout file holds
// font sizes in points only, the window's is given in pixels). The store is made from its owner
// alone: the window is no store component, so it holds the store itself
// and destroys it with itself.
TDIZEvarDemoForm::TDIZEvarDemoForm(QWidget* parent)
    : QWidget(parent),
      FieldColor(new QTimer(this)),
      OpenDialog1(new TOpenDialog(this)),
      ZemDIZEvar1(std::make_unique<dizevar::TZemDIZEvar>(nullptr))
{
    setFont(WindowFont());
    setupUi(this);

    FieldColor->setInterval(kFieldColorInterval);
    FieldColor->setSingleShot(false);

    connect(LoadINI, &QPushButton::clicked, this, &TDIZEvarDemoForm::LoadINIClick);
    connect(SectionExistsBtn, &QPushButton::clicked, this, &TDIZEvarDemoForm::SectionExistsBtnClick);
    connect(IdentExistsBtn, &QPushButton::clicked, this, &TDIZEvarDemoForm::IdentExistsBtnClick);
    connect(FieldColor, &QTimer::timeout, this, &TDIZEvarDemoForm::FieldColorTimer);
    connect(SectionList, &QListWidget::itemSelectionChanged, this, &TDIZEvarDemoForm::SectionListClick);
    connect(IdentList, &QListWidget::itemSelectionChanged, this, &TDIZEvarDemoForm::IdentListClick);
    connect(ReadStringBtn, &QPushButton::clicked, this, &TDIZEvarDemoForm::ReadStringBtnClick);
    connect(DonateBtn, &TClickableImage::clicked, this, &TDIZEvarDemoForm::DonateBtnClick);
    connect(WriteStringBtn, &QPushButton::clicked, this, &TDIZEvarDemoForm::WriteStringBtnClick);

    INIPreview->setFocus();
}

TDIZEvarDemoForm::~TDIZEvarDemoForm() = default;

void TDIZEvarDemoForm::LoadINIClick() {}
void TDIZEvarDemoForm::SectionExistsBtnClick() {}
void TDIZEvarDemoForm::IdentExistsBtnClick() {}
void TDIZEvarDemoForm::FieldColorTimer() {}
void TDIZEvarDemoForm::SectionListClick() {}
void TDIZEvarDemoForm::IdentListClick() {}
void TDIZEvarDemoForm::ReadStringBtnClick() {}
void TDIZEvarDemoForm::DonateBtnClick() {}
void TDIZEvarDemoForm::WriteStringBtnClick() {}
