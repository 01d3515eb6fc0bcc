/*
 * Builds the About box: a frameless modal dialog with a painted picture on the left and, in a grid
 * on a sunken frame, a title, a description, version and build labels, a credits line and a button
 * that accepts. The version and build texts passed in are kept and written into their labels by
 * AfterActivate, which showEvent calls on every show after centring the box on the screen of bar_.
 * The labels and button are public members, so the owner can reach them by their names.
 */
#include "windows/UnitAbout.h"

#include "windows/Placement.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QtMath>

namespace verbalux {

namespace {

// The box's picture: a sound wave running into a page whose lines are
// highlighted one after the other, as the bar does with the transcript.
class AboutPicture : public QWidget {
public:
    // The painting uses fixed coordinates (page centre 112,128; wave around y 218) laid out for
    // this size.
    explicit AboutPicture(QWidget* parent) : QWidget(parent) { setFixedSize(200, 267); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Vertical gradient from dark blue at the top to near black at the bottom.
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(18, 32, 72));
        sky.setColorAt(1, QColor(4, 8, 20));
        p.fillRect(rect(), sky);

        // The page, slightly turned.
        p.save();
        // Moving the origin to the page's centre makes the rotation turn the page about its
        // middle.
        p.translate(112, 128);
        p.rotate(-6);
        const QRectF page(-58, -92, 116, 168);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        // The shadow goes first, 5 pixels down and right, so the page covers all of it but an
        // edge.
        p.drawRoundedRect(page.translated(5, 5), 3, 3);
        p.setBrush(QColor(250, 250, 245));
        p.drawRoundedRect(page, 3, 3);
        for (int i = 0; i < 11; ++i) {
            const qreal y = page.top() + 16 + i * 13.5;
            const qreal width = (i % 4 == 3) ? 52 : 92;
            if (i >= 2 && i <= 5)
                p.fillRect(QRectF(page.left() + 10, y - 5, width + 2, 10), QColor(255, 236, 0));
            p.fillRect(QRectF(page.left() + 11, y - 1.5, width, 3), QColor(70, 70, 80));
        }
        p.restore();

        // The wave in front of the page, green as the bar's displays.
        QPainterPath wave;
        // One point per pixel; the envelope swings between 0.35 and 1, so the wave reaches at most
        // 22 pixels from y 218.
        for (int x = 0; x <= width(); ++x) {
            const qreal t = x / 12.0;
            const qreal envelope = 0.35 + 0.65 * std::abs(std::sin(x / 47.0));
            const qreal y = 218 + 22 * envelope * std::sin(t) * std::cos(t / 3.1);
            if (x == 0)
                wave.moveTo(x, y);
            else
                wave.lineTo(x, y);
        }
        p.setBrush(Qt::NoBrush);
        // A wide translucent stroke under a thin solid one gives the wave a glow.
        p.setPen(QPen(QColor(0, 255, 0, 70), 7));
        p.drawPath(wave);
        p.setPen(QPen(QColor(0, 255, 0), 2));
        p.drawPath(wave);

        // The play mark.
        QPolygonF play;
        // A triangle pointing right at the top-left corner.
        play << QPointF(18, 20) << QPointF(18, 50) << QPointF(44, 35);
        p.setPen(QPen(QColor(135, 206, 235), 2));
        p.setBrush(QColor(135, 206, 235, 120));
        p.drawPolygon(play);
    }
};

} // namespace

TAbout::TAbout(QWidget* bar, const QString& shortVersion, const QString& buildLabel)
    : QDialog(bar, Qt::Dialog | Qt::FramelessWindowHint), bar_(bar), shortVersion_(shortVersion),
      buildLabel_(buildLabel) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Verbalux - Credits"));
    setFixedSize(598, 291);
    setModal(true);
    // The lowered bevel around the whole box.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    // The size is fixed, so the frame is given its geometry once; with no window frame the bevel
    // is the box's only edge.
    frame->setGeometry(rect());
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(12, 12, 16, 12);
    grid->setHorizontalSpacing(18);
    // The picture takes column 0 across all six rows.
    grid->addWidget(new AboutPicture(frame), 0, 0, 6, 1);

    auto* title = new QLabel(QStringLiteral("Verbalux"), frame);
    QFont titleFont(QStringLiteral("Times New Roman"), 26);
    titleFont.setBold(true);
    title->setFont(titleFont);
    grid->addWidget(title, 0, 1, 1, 3);
    auto* about = new QLabel(QStringLiteral("Sincronizzazione di registrazioni audio e video\n"
                                            "con la trascrizione delle sedute"),
                             frame);
    grid->addWidget(about, 1, 1, 1, 3);

    auto* versione = new QLabel(QStringLiteral("Versione:"), frame);
    QFont bold = versione->font();
    bold.setBold(true);
    versione->setFont(bold);
    grid->addWidget(versione, 2, 1);
    // Left empty here; AfterActivate fills it.
    LMDSimpleLabelVER = new QLabel(frame);
    LMDSimpleLabelVER->setObjectName(QStringLiteral("LMDSimpleLabelVER"));
    LMDSimpleLabelVER->setFont(bold);
    grid->addWidget(LMDSimpleLabelVER, 2, 2);
    LMDSimpleLabelBuild = new QLabel(frame);
    LMDSimpleLabelBuild->setObjectName(QStringLiteral("LMDSimpleLabelBuild"));
    grid->addWidget(LMDSimpleLabelBuild, 3, 1, 1, 3);
    auto* credits = new QLabel(QStringLiteral("Riproduzione: GStreamer - Trascrizione: "
                                              "LibreOffice Writer - Interfaccia: Qt"),
                               frame);
    credits->setWordWrap(true);
    grid->addWidget(credits, 4, 1, 1, 3);

    btnEsce = new QPushButton(QStringLiteral("&Esce"), frame);
    btnEsce->setObjectName(QStringLiteral("btnEsce"));
    btnEsce->setDefault(true);
    btnEsce->setCursor(Qt::PointingHandCursor);
    btnEsce->setMinimumWidth(90);
    // Row 5 stretches to push the button to the bottom-right corner; column 2 takes the spare
    // width.
    grid->addWidget(btnEsce, 5, 3, Qt::AlignRight | Qt::AlignBottom);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    connect(btnEsce, &QPushButton::clicked, this, &TAbout::btnEsceClick);
}

void TAbout::AfterActivate() {
    LMDSimpleLabelVER->setText(shortVersion_);
    LMDSimpleLabelBuild->setText(buildLabel_);
}

void TAbout::btnEsceClick() {
    accept();
}

void TAbout::showEvent(QShowEvent* event) {
    // Centred on the screen, not on the bar; placed before the window maps.
    CentreOnScreen(this, bar_);
    QDialog::showEvent(event);
    // Runs after the base handler, so the texts are written on every showing.
    AfterActivate();
}

} // namespace verbalux
