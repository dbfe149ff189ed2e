// The demo's main window: an INI file's text beside lists of its sections
// and idents, three fields and the buttons that read, write and look up
// values in the window's store.
#pragma once

#include <memory>

#include <QWidget>

#include "dizevar/zem_dizevar.h"
#include "open_dialog.h"
#include "ui_dizevar_demo_form.h"

class QTimer;

// The thirteen visual components come from the layout (dizevar_demo_form.ui)
// as members of Ui::TDIZEvarDemoForm: INIPreview, LoadINI, WriteStringBtn,
// SectionWr, IdentWr, ValueWr, SectionExistsBtn, IdentExistsBtn, SectionList,
// IdentList, ReadStringBtn, Instructions, DonateBtn. The window adds its
// timer, its open-file dialog and its store.
class TDIZEvarDemoForm : public QWidget, public Ui::TDIZEvarDemoForm {
    Q_OBJECT
public:
    explicit TDIZEvarDemoForm(QWidget* parent = nullptr);
    ~TDIZEvarDemoForm() override;

    // One-shot reset of the existence answers, 1800 ms after the latest check.
    QTimer* FieldColor;
    TOpenDialog* OpenDialog1;
    // The window's store; it lives exactly as long as the window.
    std::unique_ptr<dizevar::TZemDIZEvar> ZemDIZEvar1;

public slots:
    void LoadINIClick();
    void SectionExistsBtnClick();
    void IdentExistsBtnClick();
    void FieldColorTimer();
    void SectionListClick();
    void IdentListClick();
    void ReadStringBtnClick();
    void DonateBtnClick();
    void WriteStringBtnClick();
};

// The one main window; set by start-up when it creates the window.
extern TDIZEvarDemoForm* DIZEvarDemoForm;
