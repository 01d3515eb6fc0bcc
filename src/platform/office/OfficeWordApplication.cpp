#include "platform/office/OfficeWordApplication.h"

#include "platform/office/CallWatchdog.h"
#include "platform/office/DocumentType.h"
#include "platform/office/OfficeLink.h"
#include "platform/office/OfficeListeners.h"
#include "platform/office/OfficeProcess.h"
#include "platform/office/TextIndex.h"
#include "platform/office/Uno.h"

#include <com/sun/star/accessibility/AccessibleRole.hpp>
#include <com/sun/star/accessibility/XAccessible.hpp>
#include <com/sun/star/accessibility/XAccessibleComponent.hpp>
#include <com/sun/star/accessibility/XAccessibleContext.hpp>
#include <com/sun/star/accessibility/XAccessibleText.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDispatchProviderInterception.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XFootnote.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseBroadcaster.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <com/sun/star/view/XViewCursor.hpp>
#include <rtl/process.h>

#include <QDateTime>
#include <QFileInfo>
#include <QObject>
#include <QRect>
#include <QSocketNotifier>
#include <QUrl>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Word's highlight colour indexes (wdColorIndex) as RGB; 0 is no highlight.
constexpr std::array<int32_t, 17> kHighlightColours = {
    -1,       0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF,
    0x000080, 0x008080, 0x008000, 0x800080, 0x800000, 0x808000, 0x808080, 0xC0C0C0,
};
constexpr int kUndefinedColourIndex = 9999999;

// A cursor is a range; UNO references do not convert to a base on their own.
Reference<css::text::XTextRange> asRange(const Reference<css::text::XTextCursor>& cursor) {
    return Reference<css::text::XTextRange>(cursor.get());
}

} // namespace

struct OfficeWordApplication::Impl {
    explicit Impl(const OfficeOptions& o)
        : options(o),
          gate(std::make_shared<EventGate>(&context, [this](OfficeEvent e) { deliver(e); })) {}
    ~Impl() { stopWatchingExit(); }

    OfficeOptions options;
    QObject context; // events and key commands are queued to it
    std::shared_ptr<EventGate> gate;
    std::unique_ptr<OfficeProcess> process;
    // Ends before the process; gives up on an office that stopped answering.
    std::unique_ptr<CallWatchdog> watchdog;
    // Tells when the office process ends.
    int exitFd = -1;
    std::unique_ptr<QSocketNotifier> exitNotifier;
    bool endTold = false;  // the Quit event was raised
    bool quitting = false; // quit() ends the office: no Quit event
    OfficeLink link;
    WordApplicationEvents* events = nullptr;

    // The document's view.
    Reference<css::text::XText> text;
    Reference<css::text::XTextViewCursor> viewCursor;
    Reference<css::view::XLineCursor> lineCursor;
    Reference<css::view::XViewCursor> screenCursor;
    Reference<css::view::XSelectionSupplier> selection;
    Reference<css::document::XUndoManager> undoManager;
    Reference<css::awt::XWindow> window;
    TextIndex index;
    bool readOnly = true;

    // Registered listeners, removed before quitting.
    Reference<css::view::XSelectionChangeListener> selectionListener;
    Reference<css::util::XModifyListener> modifyListener;
    Reference<css::util::XCloseListener> closeVeto;
    Reference<css::frame::XTerminateListener> terminateVeto;
    Reference<css::awt::XTopWindowListener> activationListener;
    Reference<css::frame::XDispatchProviderInterceptor> interceptor;

    std::optional<QString> caption; // the application part of the title
    QString documentTitle;          // the document part of the title
    bool visible = false;

    // The selection as last read or set by us; stale once keys ran or the
    // user moved it. A selection set by us reaches the office's view once the
    // running handler has returned (or before anything needs the view), so a
    // handler that selects and highlights many spans costs no view updates.
    struct Known {
        bool valid = false;
        bool pending = false; // set by us, not yet shown by the office
        bool mainStory = true;
        // The header, footer or footnote holding the selection; none in the
        // main text. Each one counts offsets from 0.
        Reference<css::text::XText> story;
        WordRange range;
        QString text;
    } known;
    bool setterReportPending = false;
    bool flushPosted = false;
    bool controllersLocked = false;

    // The document view's accessible content and the paragraph that held the
    // caret last, for the caret's box on the screen.
    Reference<css::accessibility::XAccessibleContext> documentView;
    Reference<css::accessibility::XAccessibleContext> caretParagraph;

    // One cursor, reused, for the spans highlighted by offsets.
    Reference<css::text::XTextCursor> spanCursor;
    Reference<css::beans::XPropertySet> spanProperties;

    // --- state checks -------------------------------------------------------

    // The office is there; the call that follows is bounded while the
    // result lives.
    [[nodiscard]] CallWatchdog::Call requireOffice(CallWatchdog::Bound bound = kCallBound) {
        if (gate->ended || !process || !process->processGroup())
            throw WordEnded("the word processor has ended");
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(process->processGroup()), &info,
                     WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == process->processGroup()) {
            officeEnded();
            throw WordEnded("the word processor has ended");
        }
        return watchdog->watch(bound);
    }

    [[nodiscard]] CallWatchdog::Call requireDocument() {
        auto call = requireOffice();
        if (!link.model.is())
            throw WordError("no document is open in the word processor");
        if (gate->textChanged.exchange(false)) {
            guarded("text", [&] { buildIndex(); });
            known.valid = false;
        }
        return call;
    }

    // --- the office's end ------------------------------------------------------

    void startWatching() {
        OfficeProcess* office = process.get();
        // Killing the office makes the bridge fail the blocked call
        // (DisposedException) and every later one.
        const auto giveUp = [office, gate = gate] {
            gate->ended = true;
            office->killGroup();
            gate->post(OfficeEvent::Ended);
        };
        watchdog = std::make_unique<CallWatchdog>([office] { return office->working(); }, giveUp);
        exitFd = static_cast<int>(::syscall(SYS_pidfd_open, process->processGroup(), 0));
        if (exitFd < 0)
            return; // an older kernel: the end is found by the next call
        exitNotifier = std::make_unique<QSocketNotifier>(exitFd, QSocketNotifier::Read);
        QObject::connect(exitNotifier.get(), &QSocketNotifier::activated, &context,
                         [this] { officeEnded(); });
    }

    void stopWatchingExit() {
        exitNotifier.reset();
        if (exitFd >= 0)
            ::close(exitFd);
        exitFd = -1;
    }

    // The office ended by itself: told once, after the running handler.
    void officeEnded() {
        if (exitNotifier)
            exitNotifier->setEnabled(false);
        gate->ended = true;
        gate->post(OfficeEvent::Ended);
    }

    // --- configuration -----------------------------------------------------

    Reference<css::beans::XPropertySet> configNode(const char* path, bool update) {
        const Reference<css::lang::XMultiServiceFactory> provider(
            link.context->getServiceManager()->createInstanceWithContext(
                ascii("com.sun.star.configuration.ConfigurationProvider"), link.context),
            UNO_QUERY_THROW);
        css::uno::Sequence<css::uno::Any> args(1);
        args[0] <<= css::beans::NamedValue(ascii("nodepath"), css::uno::Any(ascii(path)));
        return Reference<css::beans::XPropertySet>(
            provider->createInstanceWithArguments(
                ascii(update ? "com.sun.star.configuration.ConfigurationUpdateAccess"
                             : "com.sun.star.configuration.ConfigurationAccess"),
                args),
            UNO_QUERY_THROW);
    }

    static void commit(const Reference<css::beans::XPropertySet>& node) {
        Reference<css::util::XChangesBatch>(node, UNO_QUERY_THROW)->commitChanges();
    }

    // The office's community notices would sit above the transcript.
    void quietNotices() {
        const auto node = configNode("/org.openoffice.Setup/Product", true);
        const sal_Int64 now = QDateTime::currentSecsSinceEpoch();
        node->setPropertyValue(ascii("LastTimeDonateShown"), css::uno::Any(now));
        node->setPropertyValue(ascii("LastTimeGetInvolvedShown"), css::uno::Any(now));
        commit(node);
    }

    QString productCaption() {
        rtl::OUString name;
        configNode("/org.openoffice.Setup/Product", false)->getPropertyValue(ascii("ooName")) >>=
            name;
        return toQString(name) + QStringLiteral(" Writer");
    }

    // --- title ---------------------------------------------------------------

    void applyTitle() {
        if (!link.frame.is())
            return;
        Reference<css::frame::XTitle>(link.frame, UNO_QUERY_THROW)
            ->setTitle(toOUString(documentTitle + QStringLiteral(" - ") + *caption));
    }

    // --- selection -----------------------------------------------------------

    // The main text's offset of a position; outside it (a header, a footer,
    // a footnote), counted from the start of its own text, as Word counts a
    // story.
    int32_t offsetOf(const Reference<css::text::XTextRange>& position, bool* inMainStory) {
        try {
            *inMainStory = true;
            return index.offsetOf(position);
        } catch (const css::lang::IllegalArgumentException&) {
            *inMainStory = false;
            const auto c = position->getText()->createTextCursorByRange(position);
            c->gotoStart(true);
            return c->getString().getLength();
        }
    }

    void buildIndex() {
        const Reference<css::text::XTextTablesSupplier> tables(link.model, UNO_QUERY);
        index.build(text, tables.is() && tables->getTextTables()->hasElements());
    }

    const Known& readSelection() {
        if (known.pending || (known.valid && !gate->selectionMoved))
            return known;
        gate->selectionMoved = false;
        unlockView();
        const auto startPosition = viewCursor->getStart();
        const int32_t start = offsetOf(startPosition, &known.mainStory);
        known.story = known.mainStory ? Reference<css::text::XText>() : startPosition->getText();
        const rtl::OUString selected = viewCursor->getString();
        known.range = {start, start + selected.getLength()};
        known.text = toQString(selected);
        if (selected.isEmpty() && known.mainStory && !viewCursor->isCollapsed()) {
            // The view cursor spells nothing for a selection inside a table
            // cell: the main text is read from its ends.
            bool endInMainStory = false;
            const int32_t end = offsetOf(viewCursor->getEnd(), &endInMainStory);
            if (endInMainStory && end > start) {
                known.range.end = end;
                known.text = index.text().mid(start, end - start);
            }
        }
        known.valid = true;
        return known;
    }

    void select(int32_t start, int32_t end) {
        start = std::clamp(start, 0, index.length());
        end = std::clamp(end, start, index.length());
        known.range = {start, end};
        known.mainStory = true;
        known.story.clear();
        known.text = index.text().mid(start, end - start);
        known.valid = true;
        known.pending = true;
        postFlush();
        postSetterReport();
    }

    // Shows the selection set by us in the office.
    void showSelection() {
        if (!known.pending)
            return;
        known.pending = false;
        gate->selectionMoved = false;
        selection->select(css::uno::Any(asRange(index.cursor(known.range.start, known.range.end))));
    }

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
                        const auto call = watchdog->watch(kCallBound);
                        guarded("selection", [&] {
                            showSelection();
                            unlockView();
                        });
                    }
                } catch (const WordError&) {
                    // The office went away; the next call says so.
                }
            },
            Qt::QueuedConnection);
    }

    // Edits made while a handler runs are laid out once, after it returned.
    void lockView() {
        if (controllersLocked)
            return;
        link.model->lockControllers();
        controllersLocked = true;
        postFlush();
    }

    void unlockView() {
        if (!controllersLocked)
            return;
        controllersLocked = false;
        link.model->unlockControllers();
    }

    // The span [start, end): in spanCursor in the body, else in a cursor of
    // its table cell.
    Reference<css::beans::XPropertySet> span(const WordRange& range) {
        if (index.place(spanCursor, range.start, range.end))
            return spanProperties;
        return Reference<css::beans::XPropertySet>(index.cursor(range.start, range.end),
                                                   UNO_QUERY_THROW);
    }

    // The caret's box on the screen, from the accessible paragraph that holds
    // it: the one found last (the caret mostly moves within a paragraph), else
    // a search of the document view's visible content.
    std::optional<QRect> caretBox() {
        namespace a11y = css::accessibility;
        const auto boxIn =
            [](const Reference<a11y::XAccessibleContext>& context) -> std::optional<QRect> {
            const Reference<a11y::XAccessibleText> text(context, UNO_QUERY);
            if (!text.is())
                return std::nullopt;
            sal_Int32 at = text->getCaretPosition();
            if (at < 0)
                return std::nullopt;
            // After the last character there is no box: take the last one's
            // right edge.
            const sal_Int32 count = text->getCharacterCount();
            css::awt::Rectangle box;
            if (at < count) {
                box = text->getCharacterBounds(at);
            } else if (count > 0) {
                box = text->getCharacterBounds(count - 1);
                box.X += box.Width;
            } else {
                const Reference<a11y::XAccessibleComponent> c(context, UNO_QUERY_THROW);
                box = c->getBounds();
                box.X = box.Y = 0;
            }
            const css::awt::Point origin =
                Reference<a11y::XAccessibleComponent>(context, UNO_QUERY_THROW)
                    ->getLocationOnScreen();
            return QRect(origin.X + box.X, origin.Y + box.Y, box.Width, box.Height);
        };
        try {
            if (caretParagraph.is())
                if (auto box = boxIn(caretParagraph))
                    return box;
        } catch (const css::uno::RuntimeException&) {
            // Scrolled out of view and disposed: search again.
        }
        caretParagraph.clear();
        if (!documentView.is()) {
            const Reference<a11y::XAccessible> window(link.frame->getComponentWindow(), UNO_QUERY);
            if (!window.is())
                return std::nullopt;
            int budget = 64;
            documentView = findRole(window->getAccessibleContext(),
                                    a11y::AccessibleRole::DOCUMENT_TEXT, 6, budget);
            if (!documentView.is())
                return std::nullopt;
        }
        int budget = 400;
        caretParagraph = findCaret(documentView, 4, budget);
        if (!caretParagraph.is())
            return std::nullopt;
        return boxIn(caretParagraph);
    }

    static Reference<css::accessibility::XAccessibleContext>
    findRole(const Reference<css::accessibility::XAccessibleContext>& context, sal_Int16 role,
             int depth, int& budget) {
        if (!context.is() || --budget < 0)
            return {};
        if (context->getAccessibleRole() == role)
            return context;
        if (depth == 0)
            return {};
        const sal_Int32 n = context->getAccessibleChildCount();
        for (sal_Int32 i = 0; i < n && budget > 0; ++i)
            if (const auto child = context->getAccessibleChild(i); child.is())
                if (auto found = findRole(child->getAccessibleContext(), role, depth - 1, budget);
                    found.is())
                    return found;
        return {};
    }

    // The context under `context` whose text holds the caret.
    static Reference<css::accessibility::XAccessibleContext>
    findCaret(const Reference<css::accessibility::XAccessibleContext>& context, int depth,
              int& budget) {
        const sal_Int32 n = context->getAccessibleChildCount();
        for (sal_Int32 i = 0; i < n && --budget > 0; ++i) {
            const auto child = context->getAccessibleChild(i);
            if (!child.is())
                continue;
            const auto c = child->getAccessibleContext();
            if (const Reference<css::accessibility::XAccessibleText> t{c, UNO_QUERY}; t.is()) {
                if (t->getCaretPosition() >= 0)
                    return c;
            } else if (depth > 0) {
                if (auto found = findCaret(c, depth - 1, budget); found.is())
                    return found;
            }
        }
        return {};
    }

    // --- events ----------------------------------------------------------------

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

    template <class F> void callHandler(F&& f) {
        // A handler's failure cannot travel through the event loop; the
        // program's handlers report their own. Their time is not the office's.
        const CallWatchdog::Pause pause(watchdog.get());
        try {
            if (events)
                f(events);
        } catch (const std::exception&) {
        }
    }

    void reportSelection() {
        callHandler([](WordApplicationEvents* e) { e->WindowSelectionChange(); });
    }

    void deliver(OfficeEvent event) {
        switch (event) {
        case OfficeEvent::UserSelection:
            userSelection();
            break;
        case OfficeEvent::Activate:
            callHandler([](WordApplicationEvents* e) { e->WindowActivate(); });
            break;
        case OfficeEvent::Deactivate:
            callHandler([](WordApplicationEvents* e) { e->WindowDeactivate(); });
            break;
        case OfficeEvent::CloseRefused:
            callHandler([](WordApplicationEvents* e) { e->DocumentBeforeClose(); });
            break;
        case OfficeEvent::SaveRefused:
            callHandler([](WordApplicationEvents* e) { e->DocumentBeforeSave(); });
            break;
        case OfficeEvent::Ended:
            if (endTold || quitting)
                break;
            endTold = true;
            callHandler([](WordApplicationEvents* e) { e->Quit(); });
            break;
        }
    }

    // The user moved the selection in the office: reported when it really
    // moved from where we last knew it, to other offsets or into another text
    // (from the main text's start to a header's, say).
    void userSelection() {
        if (!events || !link.model.is())
            return;
        try {
            const auto call = requireDocument();
            if (known.pending)
                return; // our later selection wins; its own report follows
            const Known before = known;
            known.valid = false;
            const Known& now =
                guarded("selection", [&]() -> const Known& { return readSelection(); });
            if (before.valid && before.range == now.range && before.story == now.story)
                return;
        } catch (const WordError&) {
            return;
        }
        reportSelection();
    }

    // --- keys ------------------------------------------------------------------

    // Down from the last line of a header, a footer or a footnote goes on in
    // the main text: after a footnote, at the line below its mark; from a
    // header, at the page's first line; from a footer, at the next page's.
    void leaveSideText() {
        const auto caret = viewCursor->getStart();
        bool inMainStory = true;
        offsetOf(caret, &inMainStory);
        if (inMainStory)
            return;
        const auto side = caret->getText();
        if (const Reference<css::text::XFootnote> note{side, UNO_QUERY}; note.is()) {
            viewCursor->gotoRange(note->getAnchor()->getEnd(), false);
            screenCursor->goDown(1, false);
            return;
        }
        const Reference<css::text::XPageCursor> pages(viewCursor, UNO_QUERY);
        if (!pages.is())
            return;
        const sal_Int16 page = pages->getPage();
        if (!isFooter(side, caret))
            pages->jumpToPage(page);
        else if (!pages->jumpToPage(page + 1) || pages->getPage() != page + 1)
            viewCursor->gotoRange(text->getEnd(), false);
    }

    // Whether a text is one of the footers of the caret's page style.
    bool isFooter(const Reference<css::text::XText>& side,
                  const Reference<css::text::XTextRange>& caret) {
        rtl::OUString styleName;
        Reference<css::beans::XPropertySet>(caret, UNO_QUERY_THROW)
            ->getPropertyValue(ascii("PageStyleName")) >>= styleName;
        const Reference<css::container::XNameAccess> styles(
            Reference<css::style::XStyleFamiliesSupplier>(link.model, UNO_QUERY_THROW)
                ->getStyleFamilies()
                ->getByName(ascii("PageStyles")),
            UNO_QUERY_THROW);
        if (!styles->hasByName(styleName))
            return false;
        const Reference<css::beans::XPropertySet> style(styles->getByName(styleName),
                                                        UNO_QUERY_THROW);
        for (const char* name :
             {"FooterText", "FooterTextLeft", "FooterTextRight", "FooterTextFirst"}) {
            Reference<css::text::XText> footer;
            try {
                style->getPropertyValue(ascii(name)) >>= footer;
            } catch (const css::uno::Exception&) {
                continue; // not a property of this office's page styles
            }
            if (footer.is() && footer == side)
                return true;
        }
        return false;
    }

    void runKey(uint16_t key, uint8_t modifiers) {
        if (!link.model.is())
            return;
        const bool shift = modifiers & keymod::Shift;
        const bool ctrl = modifiers & keymod::Ctrl;
        try {
            const auto call = requireDocument();
            guarded("key", [&] {
                unlockView();
                showSelection();
                switch (key) {
                case vk::End:
                    lineCursor->gotoEndOfLine(shift);
                    break;
                // From the end of a wrapped line selected to its end the
                // caret sits at the start of the next line already: moving
                // from there would skip a line, so a selection collapses to
                // its start first.
                case vk::Home:
                    if (!shift)
                        viewCursor->collapseToStart();
                    lineCursor->gotoStartOfLine(shift);
                    break;
                case vk::Down: {
                    if (shift) {
                        screenCursor->goDown(1, true);
                        break;
                    }
                    // On the last line of its text the office moves to the
                    // line's end instead: the caret stays, as in Word, or
                    // leaves a header, footer or footnote.
                    viewCursor->collapseToStart();
                    const auto from = viewCursor->getStart();
                    const sal_Int32 line = viewCursor->getPosition().Y;
                    screenCursor->goDown(1, false);
                    if (viewCursor->getPosition().Y == line) {
                        viewCursor->gotoRange(from, false);
                        leaveSideText();
                    }
                    break;
                }
                case vk::Right:
                    if (!shift && !viewCursor->isCollapsed())
                        viewCursor->collapseToEnd();
                    else
                        viewCursor->goRight(1, shift);
                    break;
                case vk::Z:
                    if (ctrl && undoManager->isUndoPossible())
                        undoManager->undo();
                    break;
                default:
                    break;
                }
            });
        } catch (const WordError&) {
            return; // the office went away: nothing moved, nothing to report
        }
        known.valid = false;
        reportSelection();
    }

    // --- document ----------------------------------------------------------------

    void attach() {
        const auto model = link.model;
        selectionListener = new SelectionListener(gate);
        selection->addSelectionChangeListener(selectionListener);
        modifyListener = new ModifyListener(gate);
        Reference<css::util::XModifyBroadcaster>(model, UNO_QUERY_THROW)
            ->addModifyListener(modifyListener);
        closeVeto = new CloseVeto(gate);
        Reference<css::util::XCloseBroadcaster>(model, UNO_QUERY_THROW)
            ->addCloseListener(closeVeto);
        Reference<css::util::XCloseBroadcaster>(link.frame, UNO_QUERY_THROW)
            ->addCloseListener(closeVeto);
        terminateVeto = new TerminateVeto(gate);
        link.desktop->addTerminateListener(terminateVeto);
        interceptor = new CommandInterceptor(gate);
        Reference<css::frame::XDispatchProviderInterception>(link.frame, UNO_QUERY_THROW)
            ->registerDispatchProviderInterceptor(interceptor);
        if (const Reference<css::awt::XTopWindow> top{window, UNO_QUERY}; top.is()) {
            activationListener = new ActivationListener(gate);
            top->addTopWindowListener(activationListener);
        }
    }

    // Removes every listener; the first failure is rethrown after the others
    // were tried.
    void detach() {
        std::exception_ptr failure;
        const auto attempt = [&](auto&& f) {
            try {
                f();
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        };
        if (activationListener.is())
            attempt([&] {
                Reference<css::awt::XTopWindow>(window, UNO_QUERY_THROW)
                    ->removeTopWindowListener(activationListener);
            });
        if (interceptor.is())
            attempt([&] {
                Reference<css::frame::XDispatchProviderInterception>(link.frame, UNO_QUERY_THROW)
                    ->releaseDispatchProviderInterceptor(interceptor);
            });
        if (terminateVeto.is())
            attempt([&] { link.desktop->removeTerminateListener(terminateVeto); });
        if (closeVeto.is()) {
            attempt([&] {
                Reference<css::util::XCloseBroadcaster>(link.frame, UNO_QUERY_THROW)
                    ->removeCloseListener(closeVeto);
            });
            attempt([&] {
                Reference<css::util::XCloseBroadcaster>(link.model, UNO_QUERY_THROW)
                    ->removeCloseListener(closeVeto);
            });
        }
        if (modifyListener.is())
            attempt([&] {
                Reference<css::util::XModifyBroadcaster>(link.model, UNO_QUERY_THROW)
                    ->removeModifyListener(modifyListener);
            });
        if (selectionListener.is())
            attempt([&] { selection->removeSelectionChangeListener(selectionListener); });
        activationListener.clear();
        interceptor.clear();
        terminateVeto.clear();
        closeVeto.clear();
        modifyListener.clear();
        selectionListener.clear();
        if (failure)
            std::rethrow_exception(failure);
    }

    void forgetDocument() {
        controllersLocked = false;
        index.clear();
        text.clear();
        viewCursor.clear();
        spanCursor.clear();
        spanProperties.clear();
        lineCursor.clear();
        screenCursor.clear();
        selection.clear();
        undoManager.clear();
        window.clear();
        documentView.clear();
        caretParagraph.clear();
        link.model.clear();
        link.controller.clear();
        link.frame.clear();
        known.valid = false;
    }

    // Closes the document without saving: nothing highlighted reaches its file.
    void closeDocument() {
        if (!link.model.is())
            return;
        const auto model = link.model;
        unlockView();
        detach();
        if (const Reference<css::util::XModifiable> m{model, UNO_QUERY}; m.is() && m->isModified())
            m->setModified(false);
        forgetDocument();
        Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true);
    }

    // Ends the office: the process is gone afterwards, whatever happened.
    void end() {
        gate->linked = false;
        quitting = true;
        stopWatchingExit();
        std::exception_ptr failure;
        if (process && process->processGroup()) {
            try {
                const auto call = requireOffice();
                guarded("quit", [&] { closeDocument(); });
            } catch (...) {
                failure = std::current_exception();
            }
            process->stop(kQuitBoundMs);
        }
        forgetDocument();
        if (failure)
            std::rethrow_exception(failure);
    }
};

OfficeWordApplication::OfficeWordApplication(const OfficeOptions& options)
    : d(std::make_unique<Impl>(options)) {
    d->process = std::make_unique<OfficeProcess>(options);
    d->link.context = d->process->context();
    d->link.desktop = d->process->desktop();
    d->startWatching();
    if (!options.headless) {
        const auto call = d->requireOffice();
        guarded("start", [&] { d->quietNotices(); });
    }
}

OfficeWordApplication::~OfficeWordApplication() {
    d->gate->close();
    d->events = nullptr;
    try {
        d->end();
    } catch (...) {
        // The process is gone either way.
    }
}

void OfficeWordApplication::subscribe(WordApplicationEvents* events) {
    d->events = events;
    d->gate->linked = events != nullptr;
}

void OfficeWordApplication::unsubscribe() {
    d->events = nullptr;
    d->gate->linked = false;
}

QString OfficeWordApplication::caption() {
    const auto call = d->requireOffice();
    if (!d->caption)
        d->caption = guarded("caption", [&] { return d->productCaption(); });
    return *d->caption;
}

void OfficeWordApplication::setCaption(const QString& caption) {
    const auto call = d->requireOffice();
    d->caption = caption;
    guarded("caption", [&] { d->applyTitle(); });
}

void OfficeWordApplication::setVisible(bool visible) {
    const auto call = d->requireOffice();
    d->visible = visible;
    if (d->window.is())
        guarded("visible", [&] { d->window->setVisible(visible); });
}

int OfficeWordApplication::saveInterval() {
    const auto call = d->requireOffice();
    return guarded("autosave", [&] {
        const auto node = d->configNode("/org.openoffice.Office.Recovery/AutoSave", false);
        bool enabled = false;
        sal_Int32 minutes = 0;
        node->getPropertyValue(ascii("Enabled")) >>= enabled;
        node->getPropertyValue(ascii("TimeIntervall")) >>= minutes;
        return enabled ? static_cast<int>(minutes) : 0;
    });
}

void OfficeWordApplication::setSaveInterval(int minutes) {
    const auto call = d->requireOffice();
    guarded("autosave", [&] {
        const auto node = d->configNode("/org.openoffice.Office.Recovery/AutoSave", true);
        node->setPropertyValue(ascii("Enabled"), css::uno::Any(minutes > 0));
        if (minutes > 0)
            node->setPropertyValue(ascii("TimeIntervall"),
                                   css::uno::Any(static_cast<sal_Int32>(minutes)));
        Impl::commit(node);
    });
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
        const Reference<css::frame::XComponentLoader> loader(d->link.desktop, UNO_QUERY_THROW);
        auto args = properties({
            property("ReadOnly", css::uno::Any(readOnly)),
            property("Hidden", css::uno::Any(!d->visible)),
            // A transcript's macros never run.
            property("MacroExecutionMode", css::uno::Any(sal_Int16(0))),
            property("UpdateDocMode", css::uno::Any(sal_Int16(0))),
            property("LockEditDoc", css::uno::Any(readOnly)),
            property("InteractionHandler", css::uno::Any(Reference<css::task::XInteractionHandler>(
                                               new DecliningInteractionHandler))),
        });
        const auto url = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
        // Asked first: loading a picture would bring up another application.
        if (!OpensAsText(d->link.context, toOUString(url)))
            throw DocumentError("not a text document: " + path.toStdString());
        Reference<css::lang::XComponent> component;
        try {
            component = loader->loadComponentFromURL(toOUString(url), ascii("_blank"), 0, args);
        } catch (const css::lang::IllegalArgumentException& e) {
            throw DocumentError("the document cannot be loaded: " + toUtf8(e.Message));
        } catch (const css::io::IOException& e) {
            throw DocumentError("the document cannot be read: " + toUtf8(e.Message));
        }
        const Reference<css::text::XTextDocument> document(component, UNO_QUERY);
        if (!document.is()) {
            if (const Reference<css::util::XCloseable> c{component, UNO_QUERY}; c.is())
                c->close(true);
            throw DocumentError("not a text document: " + path.toStdString());
        }
        auto& link = d->link;
        link.model.set(document, UNO_QUERY_THROW);
        link.controller = link.model->getCurrentController();
        link.frame = link.controller->getFrame();
        d->window = link.frame->getContainerWindow();
        d->text = document->getText();
        d->viewCursor =
            Reference<css::text::XTextViewCursorSupplier>(link.controller, UNO_QUERY_THROW)
                ->getViewCursor();
        d->lineCursor.set(d->viewCursor, UNO_QUERY_THROW);
        d->screenCursor.set(d->viewCursor, UNO_QUERY_THROW);
        d->selection.set(link.controller, UNO_QUERY_THROW);
        d->undoManager = Reference<css::document::XUndoManagerSupplier>(link.model, UNO_QUERY_THROW)
                             ->getUndoManager();
        d->readOnly = readOnly;
        d->buildIndex();
        d->spanCursor = d->text->createTextCursor();
        d->spanProperties.set(d->spanCursor, UNO_QUERY_THROW);
        d->gate->textChanged = false;
        d->known = {};
        d->attach();

        if (!d->caption)
            d->caption = d->productCaption();
        QString title =
            toQString(Reference<css::frame::XTitle>(link.frame, UNO_QUERY_THROW)->getTitle());
        const QString suffix = QStringLiteral(" - ") + d->productCaption();
        if (title.endsWith(suffix))
            title.chop(suffix.size());
        d->documentTitle = title;
        d->applyTitle();
        if (d->visible && d->window.is())
            d->window->setVisible(true);
    });
    d->callHandler([](WordApplicationEvents* e) { e->DocumentOpen(); });
}

void OfficeWordApplication::quit() {
    d->end();
}

int32_t OfficeWordApplication::selectionStart() {
    const auto call = d->requireDocument();
    return guarded("selection", [&] { return d->readSelection().range.start; });
}

int32_t OfficeWordApplication::selectionEnd() {
    const auto call = d->requireDocument();
    return guarded("selection", [&] { return d->readSelection().range.end; });
}

WordRange OfficeWordApplication::selectionRange() {
    const auto call = d->requireDocument();
    return guarded("selection", [&] { return d->readSelection().range; });
}

bool OfficeWordApplication::selectionInMainStory() {
    d->requireDocument();
    return guarded("selection", [&] { return d->readSelection().mainStory; });
}

QString OfficeWordApplication::selectionText() {
    const auto call = d->requireDocument();
    return guarded("selection", [&] {
        const auto& k = d->readSelection();
        if (k.range.start < k.range.end)
            return k.text;
        if (!k.mainStory) {
            const auto start = d->viewCursor->getStart();
            const auto c = start->getText()->createTextCursorByRange(start);
            c->goRight(1, true);
            return toQString(c->getString());
        }
        // As Word: an insertion point reads the character after it (the
        // paragraph break "\n" at a paragraph's end, nothing at the very end).
        if (k.range.start >= d->index.length())
            return QString();
        const QString& all = d->index.text();
        const int n = all[k.range.start].isHighSurrogate() ? 2 : 1;
        return all.mid(k.range.start, n);
    });
}

void OfficeWordApplication::setSelectionStart(int32_t offset) {
    const auto call = d->requireDocument();
    guarded("selection", [&] {
        const WordRange now = d->readSelection().range;
        d->select(offset, std::max(offset, now.end));
    });
}

void OfficeWordApplication::setSelectionEnd(int32_t offset) {
    const auto call = d->requireDocument();
    guarded("selection", [&] {
        const WordRange now = d->readSelection().range;
        d->select(std::min(offset, now.start), offset);
    });
}

void OfficeWordApplication::setHighlightColorIndex(const WordRange& range, int index) {
    if (index < 0 || index >= static_cast<int>(kHighlightColours.size()))
        throw WordError("no such highlight colour index: " + std::to_string(index));
    const auto call = d->requireDocument();
    guarded("highlight", [&] {
        d->lockView();
        // A span over several table cells is one edit all the same.
        const auto pieces = d->index.pieces(range.start, range.end);
        const bool several = pieces.size() > 1;
        if (several)
            d->undoManager->enterUndoContext(ascii("Evidenziazione"));
        for (const auto& [from, to] : pieces)
            d->span({from, to})
                ->setPropertyValue(ascii("CharBackColor"), css::uno::Any(kHighlightColours[index]));
        if (several)
            d->undoManager->leaveUndoContext();
    });
}

int OfficeWordApplication::highlightColorIndex(const WordRange& range) {
    const auto call = d->requireDocument();
    return guarded("highlight", [&] {
        sal_Int32 colour = 0;
        if (!(d->span(range)->getPropertyValue(ascii("CharBackColor")) >>= colour))
            return kUndefinedColourIndex;
        const auto it = std::find(kHighlightColours.begin(), kHighlightColours.end(), colour);
        return it == kHighlightColours.end() ? kUndefinedColourIndex
                                             : static_cast<int>(it - kHighlightColours.begin());
    });
}

QString OfficeWordApplication::rangeText(const WordRange& range) {
    const auto call = d->requireDocument();
    const int32_t start = std::clamp(range.start, 0, d->index.length());
    const int32_t end = std::clamp(range.end, start, d->index.length());
    return d->index.text().mid(start, end - start);
}

// Where the office draws the caret at the range's start (and end, for the
// width), as its accessible text reports the character's box on the screen;
// empty where the office shows no window (headless) or the range is not in
// view. The selection is put back.
WordRect OfficeWordApplication::rangeScreenRect(const WordRange& range) {
    const auto call = d->requireDocument();
    return guarded("position", [&] {
        d->unlockView();
        d->showSelection();
        const WordRange selected = d->readSelection().range;
        d->viewCursor->gotoRange(asRange(d->index.cursor(range.start, range.start)), false);
        const std::optional<QRect> start = d->caretBox();
        std::optional<QRect> end;
        if (start && range.end > range.start) {
            d->viewCursor->gotoRange(asRange(d->index.cursor(range.end, range.end)), false);
            end = d->caretBox();
        }
        d->selection->select(css::uno::Any(asRange(d->index.cursor(selected.start, selected.end))));
        if (!start)
            return WordRect{};
        WordRect rect{start->left(), start->top(), 0, start->height()};
        if (end && end->top() == start->top())
            rect.width = end->left() - start->left();
        return rect;
    });
}

WordWindowHandle OfficeWordApplication::mainWindow() {
    const auto call = d->requireDocument();
    return guarded("window", [&]() -> WordWindowHandle {
        const Reference<css::awt::XSystemDependentWindowPeer> peer(d->window, UNO_QUERY);
        if (!peer.is())
            return 0;
        sal_uInt8 id[16];
        rtl_getGlobalProcessId(id);
        const css::uno::Sequence<sal_Int8> processId(reinterpret_cast<const sal_Int8*>(id), 16);
        css::awt::SystemDependentXWindow x{};
        if (!(peer->getWindowHandle(processId, css::lang::SystemDependent::SYSTEM_XWINDOW) >>= x))
            return 0;
        return static_cast<WordWindowHandle>(x.WindowHandle);
    });
}

void OfficeWordApplication::bringToFront(WordWindowHandle window) {
    if (window == 0)
        return;
    const auto call = d->requireDocument();
    guarded("window", [&] {
        if (const Reference<css::awt::XTopWindow> top{d->window, UNO_QUERY}; top.is())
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
