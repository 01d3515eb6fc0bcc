#pragma once
// The published folder written whole or not at all: everything goes into a
// temporary folder beside the target, which is renamed into place once
// complete.

#include "publish/PublishPage.h"

#include <QString>

namespace verbalux {

struct FolderWrite {
    QString folder; // the target
    QList<PageFile> files;
    QString copyMedia; // a recording copied into the folder as `mediaName`; empty: none
    QString mediaName;
};

// A target that exists is replaced only when it is empty or an earlier
// publication (its index.html made by Verbalux); a folder holding anything
// else is left alone. On failure `error` says why, in Italian, and nothing
// of the target has changed.
bool WritePublication(const FolderWrite& write, QString* error);

} // namespace verbalux
