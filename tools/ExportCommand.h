#pragma once
// verbalux-files export: a synchronisation as subtitles, annotations or a table.

#include <string>
#include <vector>

// The help text of the command, for the tool's usage.
extern const char* const kExportHelp;

// args: what follows "export" on the command line. Returns the exit status.
int RunExport(const std::vector<std::string>& args);
