// The word processor's contract held by the in-memory fake the app tests use.

#include "contract/WordContract.h"
#include "fakes/FakeWord.h"

namespace verbalux::contract {
namespace {

using fakes::FakeWord;
using fakes::WordState;

class FakeBackend {
public:
    FakeBackend() {
        state_.text = MainText();
        state_.tables = {{kA1, kTableRows, kTableColumns}};
    }

    WordApplication& word() { return word_; }
    void settle(const std::function<bool()>&) { FakeWord::flushKeys(state_); }

    // One page: Down from its header goes on at the first line, from its
    // footer at the document's end.
    void caretInto(Side side) {
        state_.outsideMainStory = true;
        state_.sideText = side == Side::Header ? kHeader : kFooter;
        state_.sideExit = side == Side::Header ? 0 : static_cast<int32_t>(state_.text.size());
        state_.selStart = state_.selEnd = 0;
    }

    // Yellow where one highlight covers the range, none where none touches it.
    int highlight(const WordRange& range) {
        bool touched = false;
        for (const WordRange& h : state_.highlights) {
            if (h.start <= range.start && range.end <= h.end)
                return 7;
            touched |= h.start < range.end && range.start < h.end;
        }
        return touched ? 9999999 : 0;
    }

private:
    WordState state_;
    FakeWord word_{state_};
};

INSTANTIATE_TYPED_TEST_SUITE_P(FakeWord, WordContract, FakeBackend);

} // namespace
} // namespace verbalux::contract
