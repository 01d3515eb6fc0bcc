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
    // Sparse text: a window's labels lie anywhere, not in one block; a hint or
    // a button is one line.
    const QString mode = picture.height() < 200 ? QStringLiteral("7") : QStringLiteral("11");
    return QString::fromUtf8(
        Run(QStringLiteral("tesseract"), {file, QStringLiteral("stdout"), QStringLiteral("--psm"),
                                          mode, QStringLiteral("-l"), QStringLiteral("eng")}));
}

// Each pixel's strongest channel: red or green text on black keeps its full
// contrast, which a luminance grey would halve.
QImage Brightness(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            line[x] = uchar(std::max({qRed(in[x]), qGreen(in[x]), qBlue(in[x])}));
    }
    return out;
}

// The picture on a white margin, OCR's favourite; `binary` makes it black where
// it is darker than mid-grey and white elsewhere, so that frames and focus
// rings around a label stop hiding it.
QImage Padded(const QImage& gray, bool binary) {
    QImage out(gray.size() + QSize(60, 60), QImage::Format_Grayscale8);
    out.fill(255);
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* in = gray.constScanLine(y);
        uchar* line = out.scanLine(y + 30);
        for (int x = 0; x < gray.width(); ++x)
            line[x + 30] = binary ? (in[x] < 140 ? 0 : 255) : in[x];
    }
    return out;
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
    // Small UI text reads best three times its size: in grey levels as the
    // eye weighs them (white on red), then cut to black and white by each
    // pixel's strongest channel (red or green on black), in both polarities.
    const QSize big = picture.size() * 3;
    const QImage luminance = picture.convertToFormat(QImage::Format_Grayscale8)
                                 .scaled(big, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage strongest =
        Brightness(picture).scaled(big, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QString seen = Ocr(Padded(luminance, false), dir.filePath(QStringLiteral("gray.png")));
    seen += QLatin1Char('\n') +
            Ocr(Padded(strongest, true), dir.filePath(QStringLiteral("dark-on-light.png")));
    strongest.invertPixels();
    seen += QLatin1Char('\n') +
            Ocr(Padded(strongest, true), dir.filePath(QStringLiteral("light-on-dark.png")));
    return seen;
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
