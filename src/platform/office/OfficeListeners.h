#pragma once
// What the office calls back into: selection, activation, close and
// terminate vetoes, command interception. The office calls these on a UNO
// bridge thread for the user's actions, and nested inside our own call (on the
// GUI thread) for what our calls cause. They never wait for the GUI thread
// (that deadlocks while the GUI thread is inside a call): they post. On the
// GUI thread the posted events reach the program's handlers (HandlerRelay).

#include "platform/WordApplication.h"
#include "platform/office/CallWatchdog.h"
#include "platform/office/OfficeLink.h"
#include "platform/office/Uno.h"

#include <com/sun/star/awt/XTopWindowListener.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/frame/XDispatch.hpp>
#include <com/sun/star/frame/XDispatchProviderInterceptor.hpp>
#include <com/sun/star/frame/XInterceptorInfo.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/util/XCloseListener.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <com/sun/star/view/XSelectionChangeListener.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase2.hxx>

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace verbalux::office {

enum class OfficeEvent {
    UserSelection, // the user moved the selection in the office
    Activate,
    Deactivate,
    CloseRefused,
    SaveRefused,
    Ended, // the office ended or the document was closed behind our back
};

// Shared by the listeners and the backend; outlives both.
class EventGate {
public:
    EventGate(QObject* context, std::function<void(OfficeEvent)> deliver);

    // While linked, closing the document, quitting and saving are refused.
    std::atomic<bool> linked{false};
    // Set from the bridge when the user moved the selection or edited.
    std::atomic<bool> selectionMoved{false};
    std::atomic<bool> textChanged{false};
    // The office or its document is gone; set from any thread.
    std::atomic<bool> ended{false};

    // True inside our own calls: the office's echo of them.
    bool onGuiThread() const { return std::this_thread::get_id() == guiThread_; }
    // Hands an event to the GUI thread; never waits.
    void post(OfficeEvent event);
    // No more events: call before the context is destroyed.
    void close();

private:
    std::thread::id guiThread_;
    std::mutex mutex_;
    QObject* context_;
    std::function<void(OfficeEvent)> deliver_;
};

// Hands the office's events to the program's handlers, on the GUI thread.
class HandlerRelay {
public:
    void subscribe(WordApplicationEvents* events) { events_ = events; }
    bool subscribed() const { return events_ != nullptr; }
    // The running call is not timed while a handler runs.
    void setWatchdog(CallWatchdog* watchdog) { watchdog_ = watchdog; }
    // The program ends the office: no Quit event.
    void quitting() { quitting_ = true; }

    template <class F> void call(F&& f) {
        // A handler's failure cannot travel through the event loop; the
        // program's handlers report their own. Their time is not the office's.
        const CallWatchdog::Pause pause(watchdog_);
        try {
            if (events_)
                f(events_);
        } catch (const std::exception&) {
        }
    }
    // Every event but the user's selection, which is checked first; the
    // office's end is told once.
    void deliver(OfficeEvent event);

private:
    WordApplicationEvents* events_ = nullptr;
    CallWatchdog* watchdog_ = nullptr;
    bool endTold_ = false; // the Quit event was raised
    bool quitting_ = false;
};

class SelectionListener : public cppu::WeakImplHelper1<css::view::XSelectionChangeListener> {
public:
    explicit SelectionListener(std::shared_ptr<EventGate> gate) : gate_(std::move(gate)) {}
    void SAL_CALL selectionChanged(const css::lang::EventObject&) override;
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    std::shared_ptr<EventGate> gate_;
};

class ModifyListener : public cppu::WeakImplHelper1<css::util::XModifyListener> {
public:
    explicit ModifyListener(std::shared_ptr<EventGate> gate) : gate_(std::move(gate)) {}
    void SAL_CALL modified(const css::lang::EventObject&) override;
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    std::shared_ptr<EventGate> gate_;
};

// On the model and on the frame: the frame closes without asking the model.
class CloseVeto : public cppu::WeakImplHelper1<css::util::XCloseListener> {
public:
    explicit CloseVeto(std::shared_ptr<EventGate> gate) : gate_(std::move(gate)) {}
    void SAL_CALL queryClosing(const css::lang::EventObject&, sal_Bool) override;
    void SAL_CALL notifyClosing(const css::lang::EventObject&) override {}
    void SAL_CALL disposing(const css::lang::EventObject&) override;

private:
    std::shared_ptr<EventGate> gate_;
};

class TerminateVeto : public cppu::WeakImplHelper1<css::frame::XTerminateListener> {
public:
    explicit TerminateVeto(std::shared_ptr<EventGate> gate) : gate_(std::move(gate)) {}
    void SAL_CALL queryTermination(const css::lang::EventObject&) override;
    void SAL_CALL notifyTermination(const css::lang::EventObject&) override {}
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    std::shared_ptr<EventGate> gate_;
};

class ActivationListener : public cppu::WeakImplHelper1<css::awt::XTopWindowListener> {
public:
    explicit ActivationListener(std::shared_ptr<EventGate> gate) : gate_(std::move(gate)) {}
    void SAL_CALL windowOpened(const css::lang::EventObject&) override {}
    void SAL_CALL windowClosing(const css::lang::EventObject&) override {}
    void SAL_CALL windowClosed(const css::lang::EventObject&) override {}
    void SAL_CALL windowMinimized(const css::lang::EventObject&) override {}
    void SAL_CALL windowNormalized(const css::lang::EventObject&) override {}
    void SAL_CALL windowActivated(const css::lang::EventObject&) override;
    void SAL_CALL windowDeactivated(const css::lang::EventObject&) override;
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    std::shared_ptr<EventGate> gate_;
};

// The office's questions while it loads a document (repair a damaged file,
// a password, which filter) are answered "no", as a headless office answers
// them: a visible one would ask in a dialog of its own while our call waits
// for the load, and the file is reported as one that cannot be shown.
class DecliningInteractionHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const Reference<css::task::XInteractionRequest>& request) override;
};

// Save, Save As, Close, Quit, Reload and Edit Document, from menus, keys and
// the API, do nothing while linked; every other command passes on.
class CommandInterceptor : public cppu::WeakImplHelper2<css::frame::XDispatchProviderInterceptor,
                                                        css::frame::XInterceptorInfo> {
public:
    explicit CommandInterceptor(std::shared_ptr<EventGate> gate) : gate_(std::move(gate)) {}

    Reference<css::frame::XDispatch> SAL_CALL queryDispatch(const css::util::URL& url,
                                                            const rtl::OUString& target,
                                                            sal_Int32 flags) override;
    css::uno::Sequence<Reference<css::frame::XDispatch>> SAL_CALL
    queryDispatches(const css::uno::Sequence<css::frame::DispatchDescriptor>& requests) override;
    Reference<css::frame::XDispatchProvider> SAL_CALL getSlaveDispatchProvider() override;
    void SAL_CALL
    setSlaveDispatchProvider(const Reference<css::frame::XDispatchProvider>& slave) override;
    Reference<css::frame::XDispatchProvider> SAL_CALL getMasterDispatchProvider() override;
    void SAL_CALL
    setMasterDispatchProvider(const Reference<css::frame::XDispatchProvider>& master) override;
    css::uno::Sequence<rtl::OUString> SAL_CALL getInterceptedURLs() override;

private:
    std::shared_ptr<EventGate> gate_;
    std::mutex mutex_;
    Reference<css::frame::XDispatchProvider> slave_;
    Reference<css::frame::XDispatchProvider> master_;
};

// The listeners of the open document, registered together and removed
// before it closes.
class DocumentListeners {
public:
    // `link` holds the document; `window` is its frame's container window.
    void attach(const std::shared_ptr<EventGate>& gate, const OfficeLink& link,
                const Reference<css::view::XSelectionSupplier>& selection,
                const Reference<css::awt::XWindow>& window);
    // Removes every listener; the first failure is rethrown after the others
    // were tried.
    void detach(const OfficeLink& link, const Reference<css::view::XSelectionSupplier>& selection,
                const Reference<css::awt::XWindow>& window);

private:
    Reference<css::view::XSelectionChangeListener> selectionListener_;
    Reference<css::util::XModifyListener> modifyListener_;
    Reference<css::util::XCloseListener> closeVeto_;
    Reference<css::frame::XTerminateListener> terminateVeto_;
    Reference<css::awt::XTopWindowListener> activationListener_;
    Reference<css::frame::XDispatchProviderInterceptor> interceptor_;
};

} // namespace verbalux::office
