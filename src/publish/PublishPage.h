#pragma once
// A session published as an interactive transcript: one folder a reader
// opens from disk (no server, no network) with the recording and the text,
// every synced row a segment and every word in it a span that carries its
// start and duration in milliseconds (data-m, data-d, the hypertranscript
// convention, so that other interactive-transcript viewers read it too). The
// page's own script plays from a word, follows the recording, searches and
// makes links to a moment.
//
// Pure: the caller hands in the text as the word processor lays it out, the
// rows with their words' times, the interventions and the header.

#include "codec/Records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace verbalux {

struct PublishWord {
    int32_t from = 0; // character offsets in the document
    int32_t length = 0;
    int64_t startMs = 0;
    int64_t durationMs = 0;
};

struct PublishRow {
    int32_t start = 0; // the row's span in the document
    int32_t end = 0;
    int64_t startMs = 0;
    int64_t endMs = 0; // the next row's position (or the recording's end)
    QList<PublishWord>
        words; // in order; words of the span not here get times from their neighbours
};

struct PublishSource {
    QString header;         // the title; empty: the recording's name
    QString text;           // the document's text, paragraphs separated by '\n'
    QList<PublishRow> rows; // in document order, spans not overlapping
    bool video = false;
    QString mediaUrl; // relative to the page's folder, not encoded
    // The interventions in file order (times in tracking units) and, for an
    // audio recording, the sample rate they are counted in.
    QList<InterventionRecord> interventions;
    uint32_t sampleRate = 0;
};

struct PageFile {
    QString name; // in the page's folder
    QByteArray bytes;
};

// index.html, its script (trascrizione.js) and style sheet (trascrizione.css).
QList<PageFile> PublishPage(const PublishSource& source);

// The page's words as the reader's script finds them: the tokens of the text
// (runs of non-blank characters) inside rows, each with the time of the
// first timed word it overlaps, else the next timed word's start (or the
// previous one's end, or the row's start) and no duration.
struct PageWord {
    int32_t from = 0;
    int32_t length = 0;
    int64_t startMs = 0;
    int64_t durationMs = 0;
};
QList<PageWord> RowTokens(const QString& text, const PublishRow& row);

} // namespace verbalux
