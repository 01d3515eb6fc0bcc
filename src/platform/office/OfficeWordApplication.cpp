#include "platform/office/OfficeWordApplication.h"
#include "platform/office/OfficeLanguage.h"

#include "platform/office/CallWatchdog.h"
#include "platform/office/DocumentType.h"
#include "platform/office/InsideOffice.h"
#include "platform/office/OfficeCaretBox.h"
#include "platform/office/OfficeHighlight.h"
#include "platform/office/OfficeKeys.h"
#include "platform/office/OfficeLink.h"
#include "platform/office/OfficeListeners.h"
#include "platform/office/OfficeProcess.h"
#include "platform/office/OfficeSelection.h"
#include "platform/office/OfficeSettings.h"
#include "platform/office/OfficeView.h"
#include "platform/office/OfficeWatch.h"
#include "platform/office/Uno.h"
#include "platform/office/WarmOffice.h"

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <exception>

namespace verbalux {

using namespace office;

namespace {

// How long the office may take to end before its process group is killed.
constexpr int kQuitBoundMs = 3000;

// How long one call may wait for the office: a stopped or idle office (no
// processor time in the last second) is given up on after 2 s, one that works
// on the call after 20 s; loading a document may take a minute.
constexpr CallWatchdog::Bound kCallBound{CallWatchdog::Ms(2000), CallWatchdog::Ms(20000)};
constexpr CallWatchdog::Bound kOpenBound{CallWatchdog::Ms(2000), CallWatchdog::Ms(60000)};

} // namespace

struct OfficeWordApplication::Impl {
    explicit Impl(const OfficeOptions& o)
        : options(o),
          gate(std::make_shared<EventGate>(&context, [this](OfficeEvent e) { deliver(e); })) {}

    OfficeOptions options;
    QObject context; // events and key commands are queued to it
    std::shared_ptr<EventGate> gate;
    std::unique_ptr<OfficeProcess> process;
    // Ends before the process: bounds the calls, tells when the office ends.
    std::unique_ptr<OfficeWatch> watch;
    OfficeLink link;
    HandlerRelay handlers;

    DocumentView view;
    // The office's own jobs, loaded at the first open, once per link.
    InsideOffice inside;
    bool insideTried = false;
    OfficeSelection selection{link, view, *gate, inside, [this] { postFlush(); }};
    CaretBox caretBox{link, view, selection};
    // Registered on opening, removed before closing and quitting.
    DocumentListeners listeners;

    WindowTitle title;
    bool visible = false;

    bool setterReportPending = false;
    bool flushPosted = false;

    // --- state checks -------------------------------------------------------

    // The office is there; the call that follows is bounded while the
    // result lives.
    [[nodiscard]] CallWatchdog::Call requireOffice(CallWatchdog::Bound bound = kCallBound) {
        if (!watch)
            throw WordEnded("the word processor has ended");
        return watch->require(bound);
    }

    [[nodiscard]] CallWatchdog::Call requireDocument() {
        auto call = requireOffice();
        if (!link.model.is())
            throw WordError("no document is open in the word processor");
        if (gate->textChanged.exchange(false)) {
            guarded("text", [&] { view.buildIndex(link.model); });
            selection.invalidate();
        }
        return call;
    }

    // --- events ----------------------------------------------------------------

    // The selection set and the edits made by a handler reach the office's
    // view after it returned.
    void postFlush() {
        if (flushPosted)
            return;
        flushPosted = true;
        QMetaObject::invokeMethod(
            &context,
            [this] {
                flushPosted = false;
                try {
                    if (link.model.is() && !gate->ended) {
                        const auto call = watch->watchdog().watch(kCallBound);
                        guarded("selection", [&] { selection.flush(); });
                    }
                } catch (const WordError&) {
                    // The office went away; the next call says so.
                }
            },
            Qt::QueuedConnection);
    }

    void postSetterReport() {
        if (setterReportPending)
            return;
        setterReportPending = true;
        QMetaObject::invokeMethod(
            &context,
            [this] {
                setterReportPending = false;
                reportSelection();
            },
            Qt::QueuedConnection);
    }

    void reportSelection() {
        handlers.call([](WordApplicationEvents* e) { e->WindowSelectionChange(); });
    }

    void deliver(OfficeEvent event) {
        if (event == OfficeEvent::UserSelection)
            userSelection();
        else
            handlers.deliver(event);
    }

    // The user moved the selection in the office: reported when it really
    // moved.
    void userSelection() {
        if (!handlers.subscribed() || !link.model.is())
            return;
        try {
            const auto call = requireDocument();
            if (!guarded("selection", [&] { return selection.userMoved(); }))
                return;
        } catch (const WordError&) {
            return;
        }
        reportSelection();
    }

    // --- keys ------------------------------------------------------------------

    void runKey(uint16_t key, uint8_t modifiers) {
        if (!link.model.is())
            return;
        try {
            const auto call = requireDocument();
            guarded("key", [&] {
                selection.unlockView();
                selection.show();
                pressKey(view, link.model, key, modifiers);
            });
        } catch (const WordError&) {
            return; // the office went away: nothing moved, nothing to report
        }
        selection.invalidate();
        reportSelection();
    }

    // --- document ----------------------------------------------------------------

    void forgetDocument() {
        selection.forget();
        view.clear();
        caretBox.clear();
        link.model.clear();
        link.controller.clear();
        link.frame.clear();
    }

    // Closes the document without saving: nothing highlighted reaches its file.
    void closeDocument() {
        if (!link.model.is())
            return;
        const auto model = link.model;
        selection.unlockView();
        listeners.detach(link, view.selection, view.window);
        if (const Reference<css::util::XModifiable> m{model, UNO_QUERY}; m.is() && m->isModified())
            m->setModified(false);
        forgetDocument();
        Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
    }

    // Ends the office: the process is gone afterwards, whatever happened.
    void end() {
        gate->linked = false;
        handlers.quitting();
        if (watch)
            watch->stopWatchingExit();
        std::exception_ptr failure;
        if (process && process->processGroup()) {
            try {
                const auto call = requireOffice();
                guarded("quit", [&] { closeDocument(); });
            } catch (...) {
                failure = std::current_exception();
            }
            // A link that ended well leaves the office running for the next.
            if (!failure && options.warm && !gate->ended) {
                handlers.setWatchdog(nullptr);
                watch.reset();
                options.warm->give(std::move(process));
            } else {
                process->stop(kQuitBoundMs);
            }
        }
        forgetDocument();
        if (failure)
            std::rethrow_exception(failure);
    }
};

OfficeWordApplication::OfficeWordApplication(const OfficeOptions& options)
    : d(std::make_unique<Impl>(options)) {
    if (options.warm)
        d->process = options.warm->take();
    if (!d->process)
        d->process = std::make_unique<OfficeProcess>(options);
    d->link.context = d->process->context();
    d->link.desktop = d->process->desktop();
    d->watch = std::make_unique<OfficeWatch>(*d->process, d->gate, &d->context);
    d->handlers.setWatchdog(&d->watch->watchdog());
    if (!options.headless) {
        const auto call = d->requireOffice();
        guarded("start", [&] { quietNotices(d->link.context); });
    }
}

OfficeWordApplication::~OfficeWordApplication() {
    d->gate->close();
    d->handlers.subscribe(nullptr);
    try {
        d->end();
    } catch (...) {
        // The process is gone either way.
    }
}

void OfficeWordApplication::subscribe(WordApplicationEvents* events) {
    d->handlers.subscribe(events);
    d->gate->linked = events != nullptr;
}

void OfficeWordApplication::unsubscribe() {
    d->handlers.subscribe(nullptr);
    d->gate->linked = false;
}

QString OfficeWordApplication::caption() {
    const auto call = d->requireOffice();
    return guarded("caption", [&] { return d->title.caption(d->link.context); });
}

void OfficeWordApplication::setCaption(const QString& caption) {
    const auto call = d->requireOffice();
    d->title.setCaption(caption);
    guarded("caption", [&] { d->title.apply(d->link.frame); });
}

void OfficeWordApplication::setVisible(bool visible) {
    const auto call = d->requireOffice();
    d->visible = visible;
    if (d->view.window.is())
        guarded("visible", [&] { d->view.window->setVisible(visible); });
}

int OfficeWordApplication::saveInterval() {
    const auto call = d->requireOffice();
    return guarded("autosave", [&] { return autoSaveMinutes(d->link.context); });
}

void OfficeWordApplication::setSaveInterval(int minutes) {
    const auto call = d->requireOffice();
    guarded("autosave", [&] { setAutoSaveMinutes(d->link.context, minutes); });
}

void OfficeWordApplication::openDocument(const QString& path, bool readOnly) {
    const auto call = d->requireOffice(kOpenBound);
    const QFileInfo file(path);
    if (!file.isFile())
        throw DocumentError("no such document: " + path.toStdString());
    if (!file.isReadable())
        throw DocumentError("the document cannot be read: " + path.toStdString());
    guarded("open", [&] {
        d->closeDocument();
        if (!d->insideTried && d->options.insideOffice) {
            d->insideTried = true;
            d->inside.load(d->link.context, InsideLibrary());
        }
        const auto document = loadTextDocument(d->link, path, readOnly, !d->visible);
        auto& link = d->link;
        link.model.set(document, UNO_QUERY_THROW);
        link.controller = link.model->getCurrentController();
        link.frame = link.controller->getFrame();
        d->view.open(link, document);
        d->gate->textChanged = false;
        d->selection.reset();
        d->listeners.attach(d->gate, link, d->view.selection, d->view.window);

        d->title.adopt(link.context, link.frame);
        if (d->visible && d->view.window.is())
            d->view.window->setVisible(true);
    });
    d->handlers.call([](WordApplicationEvents* e) { e->DocumentOpen(); });
}

void OfficeWordApplication::quit() {
    d->end();
}

int32_t OfficeWordApplication::selectionStart() {
    const auto call = d->requireDocument();
    return guarded("selection", [&] { return d->selection.read().range.start; });
}

int32_t OfficeWordApplication::selectionEnd() {
    const auto call = d->requireDocument();
    return guarded("selection", [&] { return d->selection.read().range.end; });
}

WordRange OfficeWordApplication::selectionRange() {
    const auto call = d->requireDocument();
    return guarded("selection", [&] { return d->selection.read().range; });
}

bool OfficeWordApplication::selectionInMainStory() {
    const auto call = d->requireDocument();
    return guarded("selection", [&] { return d->selection.read().mainStory; });
}

QString OfficeWordApplication::selectionText() {
    const auto call = d->requireDocument();
    return guarded("selection", [&] { return d->selection.text(); });
}

void OfficeWordApplication::setSelectionStart(int32_t offset) {
    const auto call = d->requireDocument();
    guarded("selection", [&] {
        const WordRange now = d->selection.read().range;
        d->selection.select(offset, std::max(offset, now.end));
    });
    d->postSetterReport();
}

void OfficeWordApplication::setSelectionEnd(int32_t offset) {
    const auto call = d->requireDocument();
    guarded("selection", [&] {
        const WordRange now = d->selection.read().range;
        d->selection.select(std::min(offset, now.start), offset);
    });
    d->postSetterReport();
}

void OfficeWordApplication::selectRange(const WordRange& range) {
    const auto call = d->requireDocument();
    guarded("selection", [&] { d->selection.select(range.start, range.end); });
    d->postSetterReport();
}

void OfficeWordApplication::setHighlightColorIndex(const WordRange& range, int index) {
    // One call through the office's job where it is loaded, not four.
    setHighlightColorIndexes({range}, index);
}

void OfficeWordApplication::setHighlightColorIndexes(const std::vector<WordRange>& ranges,
                                                     int index) {
    if (!isHighlightIndex(index))
        throw WordError("no such highlight colour index: " + std::to_string(index));
    const auto call = d->requireDocument();
    // Batches short enough for the call's time bound on a slow machine.
    constexpr size_t kBatch = 500;
    guarded("highlight", [&] {
        d->selection.lockView();
        if (!d->inside.loaded()) {
            for (const WordRange& range : ranges)
                setHighlight(d->view, range, index);
            return;
        }
        for (size_t from = 0; from < ranges.size(); from += kBatch) {
            const std::vector<WordRange> batch(
                ranges.begin() + from, ranges.begin() + std::min(ranges.size(), from + kBatch));
            d->inside.highlight(d->link.model, highlightJobSpans(d->view, batch),
                                highlightColour(index));
        }
    });
}

int OfficeWordApplication::highlightColorIndex(const WordRange& range) {
    const auto call = d->requireDocument();
    return guarded("highlight", [&] { return highlightIndex(d->view, range); });
}

QString OfficeWordApplication::rangeText(const WordRange& range) {
    const auto call = d->requireDocument();
    const auto& index = d->view.index;
    const int32_t start = std::clamp(range.start, 0, index.length());
    const int32_t end = std::clamp(range.end, start, index.length());
    return index.text().mid(start, end - start);
}

QString OfficeWordApplication::textLanguage() {
    const auto call = d->requireDocument();
    return guarded("language", [&] { return office::MarkedTextLanguage(d->link.model); });
}

WordRect OfficeWordApplication::rangeScreenRect(const WordRange& range) {
    const auto call = d->requireDocument();
    return guarded("position", [&] { return d->caretBox.rangeRect(range); });
}

WordWindowHandle OfficeWordApplication::mainWindow() {
    const auto call = d->requireDocument();
    return guarded("window", [&] { return d->view.windowHandle(); });
}

void OfficeWordApplication::bringToFront(WordWindowHandle window) {
    if (window == 0)
        return;
    const auto call = d->requireDocument();
    guarded("window", [&] {
        if (const Reference<css::awt::XTopWindow> top{d->view.window, UNO_QUERY}; top.is())
            top->toFront();
    });
}

// Like a key press, this never fails: a key for an office that has gone
// does nothing.
void OfficeWordApplication::sendKeyStroke(uint16_t key, uint8_t modifiers, bool) {
    Impl* impl = d.get();
    QMetaObject::invokeMethod(
        &d->context, [impl, key, modifiers] { impl->runKey(key, modifiers); },
        Qt::QueuedConnection);
}

void OfficeWordApplication::selectToLineEnd() {
    sendKeyStroke(vk::End, keymod::Shift, true);
}

void OfficeWordApplication::goToNextLine() {
    sendKeyStroke(vk::Down, 0, true);
}

void OfficeWordApplication::goToLineStart() {
    sendKeyStroke(vk::Home, 0, true);
}

void OfficeWordApplication::moveRight() {
    sendKeyStroke(vk::Right, 0, true);
}

void OfficeWordApplication::undoLastEdit() {
    sendKeyStroke(vk::Z, keymod::Ctrl, false);
}

pid_t OfficeWordApplication::officeProcessGroup() const {
    return d->process ? d->process->processGroup() : 0;
}

QString OfficeWordApplication::profileDir() const {
    return d->process ? d->process->profileDir() : QString();
}

const OfficeLink& OfficeWordApplication::link() const {
    return d->link;
}

} // namespace verbalux
