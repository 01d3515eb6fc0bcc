#pragma once
// The settings window: jumps, the step back on resume, the reaction time and
// the global keys. It edits a copy; the caller takes preferences() when the
// window was accepted. Keys that cannot be used are named in the window, which
// stays open until they are mended.

#include "settings/Preferences.h"

#include <QDialog>

#include <array>

class QKeySequenceEdit;
class QLabel;
class QPushButton;
class QSpinBox;

namespace verbalux {

class TfrmImpostazioni : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImpostazioni(QWidget* parent = nullptr);

    void setPreferences(const Preferences& preferences);
    Preferences preferences() const;

    void btnOkClick();
    void btnPredefinitiClick();

    QSpinBox* spinSalto = nullptr;
    QSpinBox* spinRipresa = nullptr;
    QSpinBox* spinReazione = nullptr;
    std::array<QKeySequenceEdit*, kQuickCommandCount> editTasti{};
    QLabel* LabelErrore = nullptr;
    QPushButton* btnPredefiniti = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnAnnulla = nullptr;
};

} // namespace verbalux
