// Rewrites a sync file and its side file round after round (SyncStates.h)
// until it is ended, telling on standard output, unbuffered, each state it
// completed: "ready K" once the files read as state K, then "done K" after
// each step. A test kills it at random moments and reads the files back.
//   sync_write_probe SYNCFILE

#include "SyncStates.h"

#include <QString>

#include <cstdio>
#include <string>

#include <unistd.h>

using namespace verbalux;
using namespace verbalux::killtest;

namespace {

void Say(const char* what, int k) {
    const std::string line = std::string(what) + ' ' + std::to_string(k) + '\n';
    if (::write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size()))
        std::_Exit(3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sync_write_probe SYNCFILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    SyncRowModel model;
    int k = 0;
    if (const std::optional<int> found = StateOnDisk(path)) {
        k = *found;
        model.hold(model.read(path));
    } else {
        // No files yet (or ones the test did not expect): the first sync.
        model.replace(path, States().at(0).records, States().at(0).checks);
    }
    Say("ready", k);
    for (;;) {
        k = NextState(model, path, k);
        Say("done", k);
    }
}
