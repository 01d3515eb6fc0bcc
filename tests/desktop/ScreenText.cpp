#include "ScreenText.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace verbalux::screentext {

namespace {

QByteArray Run(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // One thread per OCR run: the machine is shared.
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    return p.readAllStandardOutput();
}

QString Ocr(const QImage& picture, const QString& file) {
    picture.save(file);
    // Sparse text: a window's labels lie anywhere, not in one block.
    return QString::fromUtf8(
        Run(QStringLiteral("tesseract"),
            {file, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("11"),
             QStringLiteral("-l"), QStringLiteral("eng")}));
}

} // namespace

QImage Screenshot() {
    QImage shot;
    shot.loadFromData(
        Run(QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}),
        "PNG");
    return shot;
}

QString Read(const QImage& picture) {
    if (picture.isNull())
        return {};
    QTemporaryDir dir;
    // Small UI text reads best three times its size, in grey levels.
    QImage big = picture.convertToFormat(QImage::Format_Grayscale8)
                     .scaled(picture.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString direct = Ocr(big, dir.filePath(QStringLiteral("direct.png")));
    big.invertPixels();
    const QString inverted = Ocr(big, dir.filePath(QStringLiteral("inverted.png")));
    return direct + QLatin1Char('\n') + inverted;
}

QString Normalised(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D).toLower();
    QString out;
    bool blank = true;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          c == QLatin1Char(':') || c == QLatin1Char('/') || c == QLatin1Char('.');
        if (keep) {
            out += c;
            blank = false;
        } else if (!blank) {
            out += QLatin1Char(' ');
            blank = true;
        }
    }
    return out.trimmed();
}

bool Contains(const QString& text, const QString& phrase) {
    const QString t = Normalised(text);
    const QString p = Normalised(phrase);
    if (p.isEmpty())
        return true;
    // Smallest edit distance of the phrase to any stretch of the text.
    const qsizetype m = p.size();
    std::vector<int> previous(m + 1), current(m + 1);
    for (qsizetype i = 0; i <= m; ++i)
        previous[i] = static_cast<int>(i);
    int best = previous[m];
    for (const QChar c : t) {
        current[0] = 0;
        for (qsizetype i = 1; i <= m; ++i) {
            const int substitution = previous[i - 1] + (p[i - 1] == c ? 0 : 1);
            current[i] = std::min({substitution, previous[i] + 1, current[i - 1] + 1});
        }
        best = std::min(best, current[m]);
        std::swap(previous, current);
    }
    const int allowed = static_cast<int>(m / 6);
    return best <= allowed;
}

QStringList Missing(const QString& text, const QStringList& wanted) {
    QStringList missing;
    for (const QString& phrase : wanted)
        if (!Contains(text, phrase))
            missing << phrase;
    return missing;
}

} // namespace verbalux::screentext
