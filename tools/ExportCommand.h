#pragma once
// verbalux-files export: a synchronisation as subtitles, annotations or a table.

#include <QStringList>

// args: what follows "export" on the command line. Returns the exit status.
int RunExport(const QStringList& args);
