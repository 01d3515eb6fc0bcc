// The bar's command line, read before the application exists. The input's
// first byte chooses whether QT_QPA_PLATFORM is set; the rest is the
// arguments after the program's name, separated by NUL bytes (UTF-8).

#include "FuzzCheck.h"

#include "app/CommandLine.h"

#include <algorithm>

using namespace verbalux;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QString platform = data[0] & 1 ? QStringLiteral("wayland") : QString();
    QStringList arguments{QStringLiteral("verbalux")};
    if (size > 1)
        for (const QByteArray& arg : fuzz::Bytes(data + 1, size - 1).split('\0'))
            arguments << QString::fromUtf8(arg);

    const BarCommandLine line = ParseBarCommandLine(arguments, platform);
    switch (line.action) {
    case BarCommandLine::Action::Run:
        FUZZ_CHECK(line.exitCode == 0 && line.text.isEmpty());
        FUZZ_CHECK(!line.qtArguments.isEmpty() && line.qtArguments.first() == arguments.first());
        FUZZ_CHECK(line.files.size() < arguments.size());
        for (const QString& file : line.files)
            FUZZ_CHECK(arguments.contains(file));
        // Every Qt option is handed on with its value, and the platform is
        // chosen once unless the user chose it.
        FUZZ_CHECK(line.qtArguments.count(QStringLiteral("-platform")) >=
                   (platform.isEmpty() ? 1 : 0));
        for (const QString& a : line.qtArguments.mid(1)) {
            const bool given = std::any_of(arguments.begin(), arguments.end(),
                                           [&](const QString& arg) { return arg.contains(a); });
            FUZZ_CHECK(given || a.startsWith(QLatin1Char('-')) || a == QStringLiteral("xcb"));
        }
        break;
    case BarCommandLine::Action::Help:
    case BarCommandLine::Action::Version:
        FUZZ_CHECK(line.exitCode == 0 && !line.text.isEmpty());
        break;
    case BarCommandLine::Action::Error:
        FUZZ_CHECK(line.exitCode == 2 && !line.text.isEmpty());
        break;
    }
    return 0;
}
