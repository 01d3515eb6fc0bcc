#pragma once
// verbalux-files publish: the session as an interactive transcript page.

#include <QStringList>

// args: what follows "publish" on the command line. Returns the exit status.
int RunPublish(const QStringList& args);
