#pragma once
// The About box.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace verbalux {

class TAbout : public QDialog {
    Q_OBJECT
public:
    // A child of the bar, showing the program's short version and build label.
    TAbout(QWidget* bar, const QString& shortVersion, const QString& buildLabel);
    // Fills the version labels; runs at every activation.
    void AfterActivate();
    void btnEsceClick();

    QLabel* LMDSimpleLabelVER = nullptr;
    QLabel* LMDSimpleLabelBuild = nullptr;
    QPushButton* btnEsce = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* bar_;
    QString shortVersion_;
    QString buildLabel_;
};

} // namespace verbalux
