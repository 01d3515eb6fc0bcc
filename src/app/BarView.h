#pragma once
// The bar's widgets: the player panel with its counters, displays, buttons and
// slider, and the bar's menus. The view builds them as children of the bar
// and hands them out; what they do is the bar's (TfrmMain).

#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QSlider;
class QToolButton;
class QWidget;

namespace verbalux {

class Led;
class LedMatrix;
class LedNumber;
class PaintBox;

class BarView {
public:
    // Builds the widgets on `bar`, which owns them from then on.
    void build(QWidget* bar);

    // "Sincronizza" in the given colour while it can be pressed; greyed, flat
    // and dimmed while it cannot, so the two states never look alike.
    void PaintBtnSinc(const QString& colour) const;

    QWidget* PanelPlayer = nullptr;
    // The display panel: the bar is dragged by it, and it opens the menu.
    QWidget* PanelDisplay = nullptr;
    QLabel* EditFile = nullptr;
    LedNumber* VrNumTraHH = nullptr;
    LedNumber* VrNumTraMM = nullptr;
    LedNumber* VrNumTraSS = nullptr;
    LedNumber* VrNumTraFS = nullptr;
    // The playback speed, beside the counters, shown while it is not the normal one.
    QLabel* LabelVelocita = nullptr;
    LedMatrix* MatrixIntestazioneInterventi = nullptr;
    PaintBox* GaugePaintBox = nullptr;
    LedNumber* EditKbps = nullptr;
    LedNumber* EditHz = nullptr;
    QLabel* LabelNamePrg = nullptr;
    QLabel* LabelVersione = nullptr;
    Led* VrLedEsisteFileWordSync = nullptr;
    QScrollBar* SliderPosition = nullptr;
    QSlider* tbVolume = nullptr;
    LedMatrix* MatrixChiParla = nullptr;
    QToolButton* btnCancellaRigaEvidenziata = nullptr;
    QToolButton* btnCaricaRighe = nullptr;
    QToolButton* btnCtrlRighe = nullptr;
    QToolButton* btnFile = nullptr;
    QToolButton* btnPlay = nullptr;
    QToolButton* btnPause = nullptr;
    QToolButton* btnStop = nullptr;
    QPushButton* BtnSinc = nullptr;
    QToolButton* btnEsce = nullptr;

    // The context menu of the display and sync panels.
    QMenu* PopupMenu = nullptr;
    QAction* mnuVisScalettaInterventi = nullptr;
    QAction* mnuVisFileAudio = nullptr;
    QAction* mnuEsportaSincronizzazione = nullptr;
    QAction* mnuPubblicaSeduta = nullptr;
    QAction* mnuVisIndicatoreCursoreTesto = nullptr;
    QAction* mnuSincronizzazioneAutomatica = nullptr;
    QAction* mnuSempreinPrimoPiano = nullptr;
    QAction* mnuCredits = nullptr;
    // The quick controls' entries, before "Esce".
    QAction* mnuIndietro = nullptr;
    QAction* mnuAvanti = nullptr;
    QAction* mnuPiuVeloce = nullptr;
    QAction* mnuPiuLento = nullptr;
    QAction* mnuAscoltaDallaRiga = nullptr;
    // Checked: the line heard is kept selected in the word processor.
    QAction* mnuSeguiIlTesto = nullptr;
    QAction* mnuImpostazioni = nullptr;
    QAction* mnuEsce = nullptr;
    // The menu of "Sincronizza".
    QMenu* PopupMenuBtnSync = nullptr;
    QAction* miAgganciaMouse = nullptr;

private:
    QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& hint,
                            const QString& text) const;
    void BuildMenus(QWidget* bar, QWidget* panelSync);
    // The speed display and the quick controls' menu entries.
    void BuildQuickControls(QWidget* bar);
};

} // namespace verbalux
