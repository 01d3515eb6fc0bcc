#pragma once
// The office objects behind one link (see OfficeWordApplication::link()).

#include "platform/office/Uno.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace verbalux::office {

struct OfficeLink {
    Reference<css::uno::XComponentContext> context;
    Reference<css::frame::XDesktop2> desktop;
    // Set once a document is open.
    Reference<css::frame::XModel> model;
    Reference<css::frame::XController> controller;
    Reference<css::frame::XFrame> frame;
};

} // namespace verbalux::office
