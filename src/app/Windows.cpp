#include "app/Windows.h"

#include "app/FormMain.h"
#include "windows/UnitAbout.h"
#include "windows/UnitCtrlRowSync.h"
#include "windows/UnitFileAudio.h"
#include "windows/UnitInterventi.h"
#include "windows/UnitShape.h"
#include "windows/UnitVideoInterventi.h"

namespace verbalux {

ProgramWindows::ProgramWindows() = default;
ProgramWindows::ProgramWindows(ProgramWindows&&) noexcept = default;

ProgramWindows& ProgramWindows::operator=(ProgramWindows&& other) noexcept {
    if (this != &other) {
        reset();
        frmMain = std::move(other.frmMain);
        About = std::move(other.About);
        frmInterventi = std::move(other.frmInterventi);
        frmFileAudio = std::move(other.frmFileAudio);
        FormCtrlRowSync = std::move(other.FormCtrlRowSync);
        FormShape = std::move(other.FormShape);
        frmVideoInterventi = std::move(other.frmVideoInterventi);
    }
    return *this;
}

ProgramWindows::~ProgramWindows() {
    reset();
}

void ProgramWindows::reset() {
    // The secondary windows hold pointers to the bar: they go first. The About
    // box and the review dialog are children of the bar.
    frmVideoInterventi.reset();
    FormShape.reset();
    frmFileAudio.reset();
    frmInterventi.reset();
    FormCtrlRowSync.reset();
    About.reset();
    frmMain.reset();
}

ProgramWindows CreateWindows(Platform platform) {
    ProgramWindows w;
    w.frmMain = std::make_unique<TfrmMain>(std::move(platform));
    if (w.frmMain->terminated())
        return w;
    TfrmMain* main = w.frmMain.get();
    w.About = std::make_unique<TAbout>(main);
    w.frmInterventi = std::make_unique<TfrmInterventi>(main);
    w.frmFileAudio = std::make_unique<TfrmFileAudio>(main);
    w.FormCtrlRowSync = std::make_unique<TFormCtrlRowSync>(main);
    w.FormShape = std::make_unique<TFormShape>();
    w.frmVideoInterventi = std::make_unique<TfrmVideoInterventi>(main);
    main->setWindows({w.About.get(), w.frmInterventi.get(), w.frmFileAudio.get(),
                      w.FormCtrlRowSync.get(), w.FormShape.get(), w.frmVideoInterventi.get()});
    return w;
}

} // namespace verbalux
