#pragma once
// Failures of the automatic synchronisation; what() is an Italian message
// that can be shown to the user as it is.

#include <stdexcept>

namespace verbalux::align {

class AlignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user stopped the work.
class Cancelled : public AlignError {
public:
    Cancelled() : AlignError("Sincronizzazione automatica annullata.") {}
};

} // namespace verbalux::align
