#pragma once
// The About box.

#include <QDialog>

class QLabel;
class QPushButton;

namespace verbalux {

class TfrmMain;

class TAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(TfrmMain* main);
    // Fills the version labels; runs at every activation.
    void AfterActivate();
    void btnEsceClick();

    QLabel* LMDSimpleLabelVER = nullptr;
    QLabel* LMDSimpleLabelBuild = nullptr;
    QPushButton* btnEsce = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmMain* main_;
};

} // namespace verbalux
