#pragma once
// The review of the rows synchronised so far: untick rows to drop them. It
// lists the bar's sync rows and follows their changes; a tick is the row's
// confirmation.

#include <QDialog>

class QListWidget;
class QPushButton;

namespace verbalux {

class TfrmMain;

class TFormCtrlRowSync : public QDialog {
    Q_OBJECT
public:
    explicit TFormCtrlRowSync(TfrmMain* main);

    void FormCreate();

    // Drops the unticked rows from the sync rows in memory.
    void btnEliminaClick();
    // Asks, then keeps the ticked rows and closes with the review saved.
    void btnSalvaClick();
    void btnEsceClick();

    QListWidget* JvFixedCheckListBoxRowSync = nullptr;
    QPushButton* btnElimina = nullptr;
    QPushButton* btnSalva = nullptr;
    QPushButton* btnEsce = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Lists every row again.
    void ListRows();
    // Lists the rows from `first` on, after the listed ones.
    void ListRowsFrom(qsizetype first);

    TfrmMain* main_;
};

} // namespace verbalux
