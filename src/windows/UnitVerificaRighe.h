#pragma once
// "Verifica Righe": the rows checked by ear, one at a time. The rows are
// listed in the order they are heard, the doubtful ones marked; the chosen
// row's few seconds of sound are drawn with its mark, its neighbours' marks
// and its text. The mark is moved with the mouse or by 100 ms keys, heard
// from just before it, and confirmed: the row is saved through the rows'
// owner and kept by a later automatic sync. Every step has a key. A mark
// moved and not yet confirmed is never left without a question: confirm the
// move, drop it, or stay on the row.

#include "check/Waveform.h"
#include "platform/Dialogs.h"
#include "sync/SyncRowModel.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QLabel;
class QMessageBox;
class QPushButton;
class QTreeWidget;

namespace verbalux {

class WaveformView;

class TFormVerificaRighe : public QDialog {
    Q_OBJECT
public:
    using RowText = std::function<QString(const SyncRecord& record)>;

    // How far a key moves the mark, and how much is heard before it.
    static constexpr int64_t kNudgeMs = 100;
    static constexpr int64_t kPreRollMs = 1500;

    TFormVerificaRighe(QWidget* bar, Dialogs& dialogs, SyncRowModel& rows, RowText rowText);
    ~TFormVerificaRighe() override;

    // Shows the rows of `syncPath`, the sync file of `recording` (a video's
    // rows count 100-ns units), starting at the first doubtful row. The
    // recording's sound is decoded once, in the background.
    void checkRecording(const QString& recording, const QString& syncPath, bool video);

    // The keys' actions.
    void nextDoubtful();
    void listen();
    void nudge(int64_t deltaMs);
    void confirm();
    // The recording plays at `position` (in the rows' units).
    void playingAt(int64_t position);

    // The row being checked (its index in the rows), -1 for none.
    qsizetype currentRow() const;
    // Its mark as shown, in ms, moved but not yet confirmed.
    int64_t markMs() const;
    // The question asked before a moved mark is left, while it is asked.
    QMessageBox* question() const;
    // Its answers.
    static QString confirmAnswer();
    static QString dropAnswer();
    static QString stayAnswer();

    QTreeWidget* ListaRighe = nullptr;
    WaveformView* Onda = nullptr;
    QLabel* lblTesto = nullptr;
    QLabel* lblSegno = nullptr;
    QLabel* lblTasti = nullptr;
    QPushButton* btnAscolta = nullptr;
    QPushButton* btnIndietro = nullptr;
    QPushButton* btnAvanti = nullptr;
    QPushButton* btnConferma = nullptr;
    QPushButton* btnDubbia = nullptr;
    QPushButton* btnChiude = nullptr;

signals:
    // Play the recording from `position` (in the rows' units).
    void playFrom(int64_t position);
    // The peaks are drawn, or the recording could not be decoded.
    void soundRead();

protected:
    void showEvent(QShowEvent* event) override;
    // Esc and the window's close button ask first when the mark was moved.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A question still asked when the program hides the window goes with it.
    void hideEvent(QHideEvent* event) override;

private:
    void listRows();
    // Runs `then` once the chosen row's mark is settled: at once when it was
    // not moved, after the user confirmed or dropped the move, never when they
    // chose to stay.
    void settleThen(std::function<void()> then);
    void askToClose();
    void choose(qsizetype place);
    void showMark();
    void refreshItem(qsizetype place);
    // The marks around place `place`, in ms: the lower and upper bounds.
    std::pair<int64_t, int64_t> bounds(qsizetype place) const;
    void decode(const QString& recording);
    void stopDecoding();

    QWidget* bar_;
    Dialogs& dialogs_;
    SyncRowModel& rows_;
    RowText rowText_;
    QString syncPath_;
    bool video_ = false;
    std::vector<qsizetype> order_;
    qsizetype place_ = -1;
    int64_t deltaMs_ = 0;
    QMessageBox* question_ = nullptr;

    std::shared_ptr<const check::Peaks> peaks_;
    QString peaksOf_;
    std::thread decoder_;
    std::atomic<bool> stop_{false};
    int generation_ = 0;
};

} // namespace verbalux
