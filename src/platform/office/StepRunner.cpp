#include "platform/office/StepRunner.h"

#include "platform/office/OfficeHighlight.h"
#include "platform/office/OfficeKeys.h"

#include <cstdio>
#include <exception>

namespace verbalux::office {

namespace {

// How far before the last known caret the selection's offset is measured
// from: a key moves it a line at most, back or on.
constexpr int32_t kReadMargin = 1024;

} // namespace

StepRunner::StepRunner(DocumentView& view, OfficeSelection& selection,
                       const DocumentListeners& listeners)
    : view_(view), selection_(selection), listeners_(listeners) {}

StepRunner::~StepRunner() = default;

void StepRunner::install(const Reference<css::uno::XComponentContext>& context) {
    try {
        steps_ = std::make_unique<InOfficeSteps>(context);
    } catch (const css::lang::DisposedException&) {
        throw;
    } catch (const css::uno::Exception& e) {
        std::fprintf(stderr, "verbalux: the office runs no steps of its own (%s)\n",
                     toUtf8(e.Message).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "verbalux: the office runs no steps of its own (%s)\n", e.what());
    }
}

bool StepRunner::hold(const WordRange& range, int index) {
    if (!steps_)
        return false;
    const auto pieces = view_.index.pieces(range.start, range.end);
    TextIndex::Span span;
    if (pieces.size() != 1 || !view_.index.span(pieces[0].first, pieces[0].second, &span))
        return false;
    held_.push_back({range, index, {span, highlightColour(index)}});
    return true;
}

InOfficeSteps::Result StepRunner::run(const Reference<css::frame::XModel>& model, uint16_t key,
                                      uint8_t modifiers) {
    const std::vector<Held> held = std::move(held_);
    held_.clear();
    // In a body without tables, the selection the office shows is at hand:
    // a span that is the selection is highlighted there, and offsets are
    // measured from it.
    const std::optional<WordRange> shown =
        view_.index.hasCells() ? std::nullopt : selection_.settled();
    std::vector<InOfficeSteps::Highlight> highlights;
    highlights.reserve(held.size());
    for (const Held& h : held) {
        highlights.push_back(h.step);
        if (shown && *shown == h.range && h.range.start < h.range.end)
            highlights.back().span.skip = -1;
    }
    InOfficeSteps::ReadFrom from;
    if (key != 0 && !view_.index.hasCells()) {
        const auto [anchor, offset] =
            view_.index.anchorBefore(selection_.lastKnownStart() - kReadMargin);
        from = {anchor, offset, view_.index.length(), shown ? shown->start : -1};
    }
    const InOfficeSteps::Result r =
        steps_->run(view_, model, listeners_.selectionListener(), highlights, key, modifiers, from);
    if (r.outcome == InOfficeSteps::Outcome::Failed) {
        std::fprintf(stderr, "verbalux: a step in the office failed, going on call by call (%s)\n",
                     qPrintable(r.error));
        steps_.reset();
    }
    for (size_t i = static_cast<size_t>(std::max(0, r.highlighted)); i < held.size(); ++i)
        setHighlight(view_, held[i].range, held[i].index);
    return r;
}

// Without a key to go with, the highlights go call by call, the view's
// layout put off until the handler is over: a batch of them costs less so
// than through the library (measured with bench/office.sh).
void StepRunner::flush(const Reference<css::frame::XModel>&) {
    if (held_.empty())
        return;
    const std::vector<Held> held = std::move(held_);
    held_.clear();
    selection_.lockView();
    for (const Held& h : held)
        setHighlight(view_, h.range, h.index);
}

void StepRunner::press(const Reference<css::frame::XModel>& model, uint16_t key,
                       uint8_t modifiers) {
    if (!steps_ || !InOfficeSteps::runsKey(key, modifiers)) {
        flush(model);
        pressKey(view_, model, key, modifiers);
        selection_.invalidate();
        return;
    }
    const InOfficeSteps::Result r = run(model, key, modifiers);
    switch (r.outcome) {
    case InOfficeSteps::Outcome::Failed:
    case InOfficeSteps::Outcome::KeyNotRun:
        pressKey(view_, model, key, modifiers);
        selection_.invalidate();
        break;
    case InOfficeSteps::Outcome::KeyRun:
        selection_.invalidate();
        break;
    case InOfficeSteps::Outcome::KeyRunRead:
        selection_.adopt(r.start, r.text);
        break;
    }
}

} // namespace verbalux::office
