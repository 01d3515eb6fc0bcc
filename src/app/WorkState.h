#pragma once
// The controller's work record: one per process, owned by the main bar. The
// secondary windows never see it: they get what they need when they are made
// and report back through signals.

#include "core/MediaFiles.h"
#include "platform/AudioPlayer.h"
#include "platform/WordApplication.h"
#include "sync/Capture.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace verbalux {

struct WorkState {
    verbalux::AudioPlayer* AudioPlayer = nullptr;
    uint32_t AudioChannel = 0;
    bool SliderTracking = false;
    int32_t SampleRate = 0;
    // Intervention times in tracking units, held in 64 bits so that speakers
    // after the first minute of a recording can be listed.
    QList<int64_t> InterventionTimes;
    QList<QByteArray> InterventionLabels;
    int64_t NextInterventionTime = 0;
    int32_t InterventionCount = 0;
    int32_t NextInterventionIndex = 0;
    // Set by every seek: the next update places the speaker cursor by
    // searching the timeline instead of stepping from where it stood.
    bool SpeakerCursorStale = false;
    bool InterventionsLoaded = false;
    bool SyncFileLoaded = false;
    bool SyncArmed = false;
    bool MediaOpen = false;
    bool VideoRunning = false;
    bool ReloadAfterReview = false;
    bool CursorIndicatorOn = false;
    bool ReviewSaved = false;
    QStringList MediaFiles;
    bool PointerFree = true;
    QString CurrentMediaPath;
    QString MediaKind;
    QString SyncFilePath;
    QString LoadedMediaPath;
    int32_t Volume = 127;
    WordWindowHandle WordWindow = 0;
    bool UpgradeInProgress = false;
    bool FirstActivation = true;
    int32_t SelStart = 0;
    int32_t SelEnd = 0;
    // The sync request, the line captured last and the report before.
    CaptureState Capture;
    bool CursorIndicatorActive = false;
    std::optional<WordRange> LastHighlight;
    QString DocumentPath;
    std::optional<bool> OpenReadOnly;
    int32_t SavedWordOption = 0;
    QImage BackgroundImage;
    QImage FrameImage;
    QImage BarImage;
    std::array<float, 25> BandPeaks{};
    std::array<int32_t, 25> BandPeakAges{};
    uint16_t SavedFPUControlWord = 0;
    int32_t VisMode = 0;
    QString ProgramVersion;
    QString BuildLabel;
    QString ShortVersion;
};

// "Build: " followed by the version.
QString MakeBuildLabel(const QString& programVersion);
// Three characters of the build label from its 8th: the version's first three.
QString MakeShortVersion(const QString& buildLabel);

} // namespace verbalux
