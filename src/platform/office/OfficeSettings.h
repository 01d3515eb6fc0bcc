#pragma once
// The office's own settings, in its configuration (the private profile), and
// the title of the document's window, which ends in the product's name.

#include "platform/office/Uno.h"

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

#include <optional>

namespace verbalux::office {

// The office's community notices would sit above the transcript.
void quietNotices(const Reference<css::uno::XComponentContext>& context);
// The product's name as its windows' titles end: "LibreOffice Writer".
QString productCaption(const Reference<css::uno::XComponentContext>& context);
// Minutes between automatic saves of recovery data; 0: none.
int autoSaveMinutes(const Reference<css::uno::XComponentContext>& context);
void setAutoSaveMinutes(const Reference<css::uno::XComponentContext>& context, int minutes);

// "<document> - <caption>": the caption is Word's Application.Caption, the
// product's name until the program sets one.
class WindowTitle {
public:
    QString caption(const Reference<css::uno::XComponentContext>& context);
    void setCaption(const QString& caption) { caption_ = caption; }
    // Takes the document's part of the title the office gave a frame just
    // opened, and shows the caption after it.
    void adopt(const Reference<css::uno::XComponentContext>& context,
               const Reference<css::frame::XFrame>& frame);
    // Shows the title in the frame, if there is one.
    void apply(const Reference<css::frame::XFrame>& frame);

private:
    std::optional<QString> caption_;
    QString document_;
};

} // namespace verbalux::office
