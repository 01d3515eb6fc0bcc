/*
 * Converts strings between QString and rtl::OUString by reusing their UTF-16 buffers with an
 * explicit length. Builds property sequences for office calls. Wraps calls in guarded(), which
 * maps UNO and standard exceptions to the bar's error types and lets an error already of those
 * types pass unchanged.
 */
#pragma once
// Small helpers shared by the office link: text conversion between Qt and
// UNO, and turning office failures into WordError.

#include "platform/WordApplication.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <QString>

#include <initializer_list>
#include <string>
#include <utility>

namespace verbalux::office {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Both sides are UTF-16, so the units are taken as they are; the explicit length keeps embedded
// nulls and needs no terminator.
inline QString toQString(const rtl::OUString& s) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s.getStr()), s.getLength());
}

inline rtl::OUString toOUString(const QString& s) {
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()),
                         static_cast<sal_Int32>(s.size()));
}

inline rtl::OUString ascii(const char* s) {
    return rtl::OUString::createFromAscii(s);
}

// Goes through QString, whose toStdString() yields UTF-8.
inline std::string toUtf8(const rtl::OUString& s) {
    return toQString(s).toStdString();
}

inline css::beans::PropertyValue property(const char* name, const css::uno::Any& value) {
    css::beans::PropertyValue p;
    p.Name = ascii(name);
    p.Value = value;
    return p;
}

inline css::uno::Sequence<css::beans::PropertyValue>
properties(std::initializer_list<css::beans::PropertyValue> list) {
    // Sized first, then filled in list order, so {a, b} puts a at 0 and b at 1.
    css::uno::Sequence<css::beans::PropertyValue> seq(static_cast<sal_Int32>(list.size()));
    sal_Int32 i = 0;
    for (const auto& p : list)
        seq[i++] = p;
    return seq;
}

// Runs f, turning any failure of the office into WordError; WordEnded when
// the office is gone (its bridge or the document disposed).
template <class F> auto guarded(const char* what, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const WordError&) {
        throw;
    } catch (const css::lang::DisposedException& e) {
        throw WordEnded(std::string("the word processor has ended (") + what +
                        "): " + toUtf8(e.Message));
    } catch (const css::uno::Exception& e) {
        throw WordError(std::string("the word processor failed (") + what +
                        "): " + toUtf8(e.Message));
    } catch (const std::exception& e) {
        throw WordError(std::string("the word processor failed (") + what + "): " + e.what());
    }
}

} // namespace verbalux::office
