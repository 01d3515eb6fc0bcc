#pragma once
// A painted panel: a plain colour or a two-colour gradient, optionally framed
// by a raised or lowered bevel and a one-pixel border. The bar paints its
// panels with it instead of a style sheet, so no colour of the bar reaches the
// menus, dialogs and hints it owns.

#include <QColor>
#include <QWidget>

namespace verbalux {

class Panel : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };

    explicit Panel(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    // From `from` at the top (or the left) to `to` at the bottom (or the right).
    void setGradient(const QColor& from, const QColor& to,
                     Qt::Orientation direction = Qt::Vertical);
    void setBevel(Bevel bevel, int width = 1);
    void setBorder(bool border);
    // Pixels the frame takes on each side.
    int frameWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor from_ = Qt::black;
    QColor to_ = Qt::black;
    Qt::Orientation direction_ = Qt::Vertical;
    Bevel bevel_ = Bevel::None;
    int bevelWidth_ = 1;
    bool border_ = false;
};

} // namespace verbalux
