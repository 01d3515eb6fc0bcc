// A file manager's drag in miniature: a window that drags the files named on
// its command line when pressed. It prints "pressed" when the drag starts,
// "accepted" once a target over which the pointer lies would take the drop, and
// "dropped N" when the drag ends.

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("drag-source"));
        setFixedSize(200, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        std::printf("pressed\n");
        std::fflush(stdout);
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action == Qt::CopyAction) {
                std::printf("accepted\n");
                std::fflush(stdout);
            }
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("dropped %d\n", static_cast<int>(done));
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& file : QApplication::arguments().mid(1))
        urls << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    Source source(urls);
    source.move(100, 100);
    source.show();
    return app.exec();
}
