#pragma once
// Whether GStreamer and the elements the player needs are present.

#include <QString>
#include <QStringList>

namespace verbalux {

struct EngineCheck {
    // GStreamer's version text; empty when GStreamer or a required element is missing.
    QString version;
    // Missing elements, with the package that brings each.
    QStringList missing;
};

// Initialises GStreamer once and checks the required elements.
EngineCheck CheckGstEngine();

} // namespace verbalux
