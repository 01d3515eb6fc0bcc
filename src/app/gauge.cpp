// The sound gauge on the bar: its pictures, the double click that changes what
// it shows, and the drawing of one frame for each spectrum event.

#include "vis/Gauge.h"
#include "app/FormMain.h"
#include "widgets/PaintBox.h"

namespace verbalux {

namespace {

// Bytes of sample data a scope frame reads: 512 units of two 16-bit samples.
constexpr int kScopeBytes = 2048;
constexpr int kScopeCentreY = 12;
constexpr int kCircleCentreX = 50;

} // namespace

void TfrmMain::CreateScopes() {
    const int w = ui_.GaugePaintBox->width();
    const int h = ui_.GaugePaintBox->height();
    OcilloScope = std::make_unique<TOcilloScope>(w, h);
    CircleScope = std::make_unique<TCircleScope>(w, h);
    OcilloScope->setAmplitude(80);
    CircleScope->setAmplitude(80);
    CircleScope->setOffset(5);
}

void TfrmMain::CreateBasicImage() {
    WS.BackgroundImage = MakeGaugeBackground();
    ui_.GaugePaintBox->setFixedSize(WS.BackgroundImage.size());
    WS.FrameImage = QImage(WS.BackgroundImage.size(), QImage::Format_RGB32);
    WS.BarImage = MakeGaugeBar();
}

void TfrmMain::ShowBackground() {
    if (!WS.BackgroundImage.isNull())
        ui_.GaugePaintBox->drawImage(0, 0, WS.BackgroundImage);
}

void TfrmMain::GaugePaintBoxDblClick() {
    ShowBackground();
    WS.VisMode = WS.VisMode == 2 ? 0 : WS.VisMode + 1;
}

void TfrmMain::DrawGauge(const TBandOut& bands) {
    switch (WS.VisMode) {
    case 0:
        if (OcilloScope && WS.AudioPlayer) {
            const QByteArray data = WS.AudioPlayer->sampleData(WS.AudioChannel, kScopeBytes);
            OcilloScope->Draw(*ui_.GaugePaintBox, data, kScopeCentreY, 0);
        }
        break;
    case 1:
        if (CircleScope && WS.AudioPlayer) {
            const QByteArray data = WS.AudioPlayer->sampleData(WS.AudioChannel, kScopeBytes);
            CircleScope->Draw(*ui_.GaugePaintBox, data, kScopeCentreY, kCircleCentreX);
        }
        break;
    case 2:
        if (WS.FrameImage.isNull())
            break;
        ComposeSpectrumFrame(WS.FrameImage, WS.BackgroundImage, WS.BarImage, bands, WS.BandPeaks,
                             WS.BandPeakAges);
        ui_.GaugePaintBox->drawImage(0, 0, WS.FrameImage);
        break;
    default:
        break;
    }
}

} // namespace verbalux
