/*
 * Installs a Basic module into the application's script library container and calls its RunStep
 * function through the master script provider, so highlighting, one key press and reading the
 * selection cost one call into the office. The constructor creates or loads the library, writes
 * the module source, and looks the script up by URI. run packs the highlights into parallel
 * sequences and passes them with the key, the read parameters and the listener. It then unpacks
 * the five-element answer into Result. The outcome numbers in the Basic code and the Outcome enum
 * must keep the same order.
 */
#include "platform/office/InOfficeSteps.h"

#include "platform/office/OfficeKeyCodes.h"

#include <algorithm>

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/provider/XScriptProvider.hpp>
#include <com/sun/star/script/provider/theMasterScriptProviderFactory.hpp>

namespace verbalux::office {

namespace {

constexpr char kLibrary[] = "VerbaluxLink";
constexpr char kModule[] = "Steps";
// The URI names library, module and function, and must agree with kLibrary, kModule and RunStep;
// location=application matches the application library container used below.
constexpr char kStepUri[] =
    "vnd.sun.star.script:VerbaluxLink.Steps.RunStep?language=Basic&location=application";

// The library's one module. RunStep answers Array(outcome, highlighted,
// start, text, error) with the outcome numbered as InOfficeSteps::Outcome.
// A span whose skip is negative is the selection itself. The link's
// selection listener is off while the step runs: it ignores what the
// program's own calls cause, and each report would be a call back to it.
// Every failure is caught here: a Basic error left to the office would show
// its own message box.
constexpr char kSource[] = R"(Option Explicit

Function RunStep(doc, body, vc, anchors, skips, lengths, colours, key As Long, _
                 shift As Boolean, readIt As Boolean, anchor, offset As Long, _
                 textLength As Long, knownStart As Long, listener)
    Dim controller As Object, answer
    On Error GoTo Broken
    controller = doc.getCurrentController()
    If Not IsNull(listener) Then controller.removeSelectionChangeListener(listener)
    answer = Perform(doc, body, vc, anchors, skips, lengths, colours, key, shift, readIt, _
                   anchor, offset, textLength, knownStart)
    On Error Resume Next
    If Not IsNull(listener) Then controller.addSelectionChangeListener(listener)
    RunStep = answer
    Exit Function
Broken:
    RunStep = Array(0, 0, 0, "", Error$)
End Function

Function Perform(doc, body, vc, anchors, skips, lengths, colours, key As Long, _
               shift As Boolean, readIt As Boolean, anchor, offset As Long, _
               textLength As Long, knownStart As Long)
    Dim done As Long, i As Long, last As Long, stage As Long, locked As Boolean
    Dim c As Object, before As Object, span As Object
    On Error GoTo Failed
    last = UBound(anchors)
    If last >= 0 Then
        If last > 0 Then
            doc.lockControllers()
            locked = True
        End If
        For i = 0 To last
            If skips(i) < 0 Then
                c = body.createTextCursorByRange(vc)
            Else
                If IsNull(span) Then span = body.createTextCursor()
                c = span
                c.gotoRange(anchors(i), False)
                MoveRight(c, skips(i), False)
                MoveRight(c, lengths(i), True)
            End If
            c.CharBackColor = colours(i)
            done = i + 1
        Next i
        If locked Then
            locked = False
            doc.unlockControllers()
        End If
    End If
    stage = 1
    If key = 0 Then
        Perform = Array(1, done, 0, "", "")
        Exit Function
    End If
    If knownStart >= 0 Then before = vc.getStart()
    If Not PressKey(body, vc, key, shift) Then
        Perform = Array(1, done, 0, "", "")
        Exit Function
    End If
    stage = 2
    If readIt Then
        Perform = ReadSelection(body, vc, anchor, offset, textLength, done, before, knownStart)
    Else
        Perform = Array(2, done, 0, "", "")
    End If
    Exit Function
Failed:
    If locked Then doc.unlockControllers()
    If stage = 0 Then
        Perform = Array(0, done, 0, "", Error$)
    Else
        Perform = Array(2, done, 0, "", Error$)
    End If
End Function

' Cursor moves take a 16-bit count.
Sub MoveRight(c, ByVal n As Long, expand As Boolean)
    Dim k As Long
    Do While n > 0
        k = n
        If k > 32767 Then k = 32767
        If Not c.goRight(k, expand) Then Exit Sub
        n = n - k
    Loop
End Sub

' The program's keys, as its own emulation presses them; False when the key
' is left to the program (leaving a header, a footer or a footnote).
Function PressKey(body, vc, key As Long, shift As Boolean) As Boolean
    Dim origin As Object, y As Long
    PressKey = True
    Select Case key
    Case 35
        vc.gotoEndOfLine(shift)
    Case 36
        If Not shift Then vc.collapseToStart()
        vc.gotoStartOfLine(shift)
    Case 39
        If Not shift And Not vc.isCollapsed() Then
            vc.collapseToEnd()
        Else
            vc.goRight(1, shift)
        End If
    Case 40
        If shift Then
            vc.goDown(1, True)
        Else
            vc.collapseToStart()
            origin = vc.getStart()
            y = vc.getPosition().Y
            vc.goDown(1, False)
            If vc.getPosition().Y = y Then
                vc.gotoRange(origin, False)
                If Not EqualUnoObjects(origin.getText(), body) Then PressKey = False
            End If
        End If
    Case Else
        PressKey = False
    End Select
End Function

' The selection's offset measured from where it started before the key when
' that offset is known, else from a body anchor before it; outside the body
' or before the anchor the program reads it itself.
Function ReadSelection(body, vc, anchor, offset As Long, textLength As Long, done As Long, _
                       before, knownStart As Long)
    Dim pos As Object, c As Object, selected As String, at As Long, n As Long
    On Error GoTo Unread
    pos = vc.getStart()
    If knownStart >= 0 Then
        c = body.createTextCursorByRange(before)
        c.gotoRange(pos, True)
        n = Len(c.getString())
        If body.compareRegionStarts(before, pos) >= 0 Then
            at = knownStart + n
        Else
            at = knownStart - n
        End If
    Else
        If body.compareRegionStarts(anchor, pos) < 0 Then GoTo Unread
        c = body.createTextCursorByRange(anchor)
        c.gotoRange(pos, True)
        at = offset + Len(c.getString())
    End If
    If at > textLength Then at = textLength
    If at < 0 Then GoTo Unread
    selected = vc.getString()
    If selected = "" And Not vc.isCollapsed() Then GoTo Unread
    ReadSelection = Array(3, done, at, selected, "")
    Exit Function
Unread:
    ReadSelection = Array(2, done, 0, "", "")
End Function
)";

// Copies the vector's elements into a new sequence; the size is narrowed to sal_Int32.
template <class T> css::uno::Sequence<T> sequenceOf(const std::vector<T>& v) {
    return css::uno::Sequence<T>(v.data(), static_cast<sal_Int32>(v.size()));
}

} // namespace

InOfficeSteps::InOfficeSteps(const Reference<css::uno::XComponentContext>& context) {
    const Reference<css::script::XLibraryContainer> libraries(
        context->getServiceManager()->createInstanceWithContext(
            ascii("com.sun.star.script.ApplicationScriptLibraryContainer"), context),
        UNO_QUERY_THROW);
    const rtl::OUString library = ascii(kLibrary);
    // The library is created on first start and reused later.
    if (!libraries->hasByName(library))
        libraries->createLibrary(library);
    // An existing library may not be loaded yet; its module container is read only after loading.
    libraries->loadLibrary(library);
    const Reference<css::container::XNameContainer> modules(libraries->getByName(library),
                                                            UNO_QUERY_THROW);
    // In the Basic code, Perform locks the controllers only for more than one highlight and
    // unlocks them on failure. It reuses one cursor for every span, and counts the highlights made
    // in done. A failure before the key gives outcome 0; a failure after it gives 2. MoveRight
    // splits long moves because goRight takes a 16-bit count: 70000 becomes 32767, 32767 and 4466.
    const css::uno::Any source(rtl::OUString::fromUtf8(kSource));
    const rtl::OUString module = ascii(kModule);
    // The stored module is replaced every time, so it always matches kSource.
    if (modules->hasByName(module))
        modules->replaceByName(module, source);
    else
        modules->insertByName(module, source);
    // An empty context gives the application-level provider; getScript resolves the step's URI.
    step_ = css::script::provider::theMasterScriptProviderFactory::get(context)
                ->createScriptProvider(css::uno::Any(rtl::OUString()))
                ->getScript(ascii(kStepUri));
    if (!step_.is())
        throw WordError("the office has no step library");
}

bool InOfficeSteps::runsKey(uint16_t key, uint8_t modifiers) {
    // Any modifier besides Shift keeps the key out of the library.
    if (modifiers & ~keymod::Shift)
        return false;
    // These four keys must match the cases that PressKey in the Basic code handles; any other key
    // reaches its Case Else and is left to the caller.
    return key == vk::End || key == vk::Home || key == vk::Right || key == vk::Down;
}

InOfficeSteps::Result
InOfficeSteps::run(const DocumentView& view, const Reference<css::frame::XModel>& model,
                   const Reference<css::view::XSelectionChangeListener>& listener,
                   const std::vector<Highlight>& highlights, uint16_t key, uint8_t modifiers,
                   const ReadFrom& read) {
    // RunStep takes parallel arrays: index i in all four vectors describes highlight i.
    std::vector<css::uno::Any> anchors;
    std::vector<sal_Int32> skips, lengths, colours;
    for (const Highlight& h : highlights) {
        anchors.emplace_back(h.span.anchor);
        skips.push_back(h.span.skip);
        lengths.push_back(h.span.length);
        colours.push_back(h.colour);
    }
    // A key the library does not run is sent as 0, so the Basic returns right after the
    // highlights.
    const bool pressed = key != 0 && runsKey(key, modifiers);
    // The order must match RunStep's parameters. readIt is whether an anchor was given; without
    // one, the Basic does not read the selection and at most answers KeyRun.
    const std::vector<css::uno::Any> argList{
        css::uno::Any(model),
        css::uno::Any(view.text),
        css::uno::Any(view.viewCursor),
        css::uno::Any(sequenceOf(anchors)),
        css::uno::Any(sequenceOf(skips)),
        css::uno::Any(sequenceOf(lengths)),
        css::uno::Any(sequenceOf(colours)),
        css::uno::Any(static_cast<sal_Int32>(pressed ? key : 0)),
        css::uno::Any((modifiers & keymod::Shift) != 0),
        css::uno::Any(read.anchor.is()),
        css::uno::Any(read.anchor),
        css::uno::Any(read.offset),
        css::uno::Any(read.textLength),
        css::uno::Any(read.knownStart),
        css::uno::Any(listener),
    };
    const auto args = sequenceOf(argList);
    css::uno::Sequence<sal_Int16> outIndex;
    css::uno::Sequence<css::uno::Any> out;
    css::uno::Sequence<css::uno::Any> answer;
    Result r;
    try {
        // RunStep has no out-parameters, so outIndex and out stay unused. An answer that is not a
        // sequence of Any leaves answer empty.
        step_->invoke(args, outIndex, out) >>= answer;
    } catch (const css::lang::DisposedException&) {
        throw;
    } catch (const css::uno::Exception& e) {
        r.error = toQString(e.Message);
        return r;
    }
    // The indexing below needs all five elements.
    if (answer.getLength() < 5) {
        r.error = QStringLiteral("the step library answered nothing");
        return r;
    }
    // An element that fails to convert keeps its default, so a bad outcome reads as 0, Failed.
    sal_Int32 outcome = 0;
    answer[0] >>= outcome;
    answer[1] >>= r.highlighted;
    answer[2] >>= r.start;
    rtl::OUString text, error;
    answer[3] >>= text;
    answer[4] >>= error;
    r.text = toQString(text);
    r.error = toQString(error);
    // Out-of-range numbers are pulled into the enum's four values: 7 becomes KeyRunRead and -1
    // becomes Failed.
    r.outcome = static_cast<Outcome>(std::clamp<sal_Int32>(outcome, 0, 3));
    // A key that was not sent is never reported as run; only failure overrides this.
    if (key != 0 && !pressed && r.outcome != Outcome::Failed)
        r.outcome = Outcome::KeyNotRun;
    return r;
}

} // namespace verbalux::office
