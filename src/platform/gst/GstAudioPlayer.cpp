#include "platform/gst/GstAudioPlayer.h"

namespace verbalux {

GstAudioPlayer::GstAudioPlayer() : check_(CheckGstEngine()) {}

bool GstAudioPlayer::open(const QString&) {
    return false;
}

} // namespace verbalux
