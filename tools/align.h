#pragma once
// `verbalux-files align`: every display line of a transcript placed on its
// recording in one step, written as the recording's sync file.

#include <QStringList>

// args: what follows "align" on the command line. Returns the exit status.
int RunAlign(const QStringList& args);
