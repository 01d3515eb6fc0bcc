#pragma once
// The review of the rows synchronised so far: untick rows to drop them.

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
    // Empties both row lists.
    void ClearRows();
    // Adds a ticked row to both lists.
    void AddRow(const QString& text);

    // Drops the unticked rows from both lists and from the sync rows in memory.
    void btnEliminaClick();
    // Asks, then keeps the ticked rows and closes with the review saved.
    void btnSalvaClick();
    void btnEsceClick();

    QListWidget* JvFixedCheckListBoxRowSync = nullptr;
    QListWidget* JvCopyFixedCheckListBoxRowSync = nullptr;
    QPushButton* btnElimina = nullptr;
    QPushButton* btnSalva = nullptr;
    QPushButton* btnEsce = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmMain* main_;
};

} // namespace verbalux
