// The office loads this library through its shared-library loader and asks
// it for a factory by implementation name.

#include "JobNames.h"
#include "Jobs.h"

#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <cppuhelper/factory.hxx>
#include <uno/lbnames.h>

#include <cstring>

using namespace verbalux::inside;

// Tells the loader that the factories use the C++ binding this library was built with.
extern "C" SAL_DLLPUBLIC_EXPORT void
component_getImplementationEnvironment(const char** environmentTypeName, uno_Environment**) {
    *environmentTypeName = CPPU_CURRENT_LANGUAGE_BINDING_NAME;
}

// Matches the requested name against the table and builds a factory that makes the job through its
// create function, with the job's name as its one service.
extern "C" SAL_DLLPUBLIC_EXPORT void* component_getFactory(const char* implementationName, void*,
                                                           void*) {
    struct Job {
        const char* name;
        cppu::ComponentFactoryFunc create;
    };
    static const Job jobs[] = {
        {kHighlightJobName, createHighlightJob},
        {kSelectionJobName, createSelectionJob},
    };
    for (const Job& job : jobs) {
        if (std::strcmp(implementationName, job.name) != 0)
            continue;
        const rtl::OUString name = rtl::OUString::createFromAscii(job.name);
        const Reference<css::lang::XSingleComponentFactory> factory =
            cppu::createSingleComponentFactory(job.create, name, Sequence<rtl::OUString>(&name, 1));
        // The Reference releases its hold on return, so this acquire is the one the loader
        // receives with the pointer.
        factory->acquire();
        return factory.get();
    }
    // Null tells the loader that no factory is served under that name.
    return nullptr;
}
