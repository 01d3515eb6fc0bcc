#pragma once
// Units of a recording's positions and the speaker current at a position:
// the rules the bar follows during playback, shared with everything else that
// turns a sync row into a time or a speaker.

#include <QList>
#include <QString>

#include <cstdint>

namespace verbalux {

// A media position (audio: milliseconds; video: 100-ns units) in milliseconds,
// truncated.
int64_t PositionMilliseconds(int64_t position, bool video);

// `ms` as "hh:mm:ss" then `fraction` and three digits of milliseconds (SRT's
// "00:01:02,345", WebVTT's "00:01:02.345"); a negative time shows as zero.
QString ClockText(int64_t ms, QChar fraction = QLatin1Char(','));

// A media position in the interventions file's tracking units: audio
// milliseconds times the sample rate (taken unsigned), video positions as they
// are; a product beyond 64 bits is the largest (smallest) value.
int64_t TrackingPosition(int64_t position, bool video, uint32_t sampleRate);

// The intervention current at tracking position t: the last one whose time is
// strictly before t, walking the timeline from its start (it is taken as
// sorted and never sorted); -1 before the first one.
int CurrentIntervention(const QList<int64_t>& times, int64_t t);

// The two parts of an intervention's label, split two characters before its
// first colon: who ("Relatore ") and when ("00:12:05"). A label whose first
// colon is its third character or earlier, or that has none, is all "when".
struct InterventionLabelParts {
    QString who;
    QString when;
};
InterventionLabelParts SplitInterventionLabel(const QString& label);

} // namespace verbalux
