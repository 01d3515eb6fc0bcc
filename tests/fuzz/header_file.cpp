// The header file (.fii): its first line shown above the interventions.

#include "FuzzCheck.h"

#include "codec/Ansi.h"
#include "codec/HeaderFile.h"

using namespace verbalux;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString header = HeaderLineText(bytes);
    FUZZ_CHECK(header.size() <= bytes.size());
    for (const QChar c : header)
        FUZZ_CHECK(c != QChar(0) && c != QLatin1Char('\r') && c != QLatin1Char('\n'));
    FUZZ_CHECK(bytes.startsWith(QStringToAnsi(header)));
    return 0;
}
