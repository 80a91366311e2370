/*
 * Creates the native child controls of one window from its description, in description order, and
 * stores each handle at the same index, so a control can be found by name or by id. Each control
 * is registered with the ScaledLayout as it is made; positions and fonts come only when that
 * layout is applied.
 */
#include "windows/ui/BuiltControls.h"

#include "windows/ui/Controls.h"
#include "windows/ui/WideText.h"

#include <commctrl.h>

namespace kestrava {

namespace {

LabelLook labelLook(const ControlDescription& control) {
    switch (control.kind) {
    case ControlKind::Banner:
        return LabelLook::Banner;
    case ControlKind::TransparentLabel:
        return LabelLook::WrappedText;
    default:
        break;
    }
    // Plain labels take their colour from the description's role: red for RedOnFace, black for any
    // other role.
    return control.colour == ColourRole::RedOnFace ? LabelLook::RedCaption
                                                   : LabelLook::BlackCaption;
}

HWND makeControl(const ControlDescription& control, HWND parent, int id, DWORD group) {
    const std::wstring_view text = wideText(control.text);
    switch (control.kind) {
    case ControlKind::Banner:
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
        return createLabel(labelLook(control), text, parent, id);
    case ControlKind::GroupBox:
        return createGroupBox(text, parent, id);
    case ControlKind::EditBox: {
        HWND edit = createControl(WC_EDITW, text, ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP | group,
                                  parent, id, WS_EX_CLIENTEDGE);
        // 0 lifts the limit to the largest the control allows.
        SendMessageW(edit, EM_LIMITTEXT, 0, 0);
        return edit;
    }
    case ControlKind::RadioButton:
        return createControl(WC_BUTTONW, text, BS_AUTORADIOBUTTON | WS_TABSTOP | group, parent, id);
    case ControlKind::PushButton:
        return createControl(WC_BUTTONW, text, BS_PUSHBUTTON | WS_TABSTOP | group, parent, id);
    // Picture boxes fall out of the switch and become the owner-drawn static below.
    case ControlKind::PictureBox:
        break;
    }
    // Its text is not drawn; it names the picture for assistive technology.
    return createControl(WC_STATICW, wideText(control.accessibleName), SS_OWNERDRAW, parent, id);
}

} // namespace

BuiltControls::BuiltControls(const WindowDescription& description, HWND window,
                             ScaledLayout& layout)
    : m_description(description) {
    m_handles.reserve(description.controls.size());
    bool afterRadio = false;
    for (const ControlDescription& control : description.controls) {
        // handle() uses m_handles.at, which throws when the named parent has not been built yet,
        // so a group box must come before the controls inside it.
        HWND parent = control.parent.empty() ? window : handle(control.parent);
        // The id follows the control's position in the description: the third control gets 103.
        const int id = firstId + static_cast<int>(m_handles.size());
        // WS_GROUP on the first radio button of a run and on the control
        // after its last one makes the run an automatic group of its own.
        const bool isRadio = control.kind == ControlKind::RadioButton;
        // Example: label, radio, radio, button gives 0, WS_GROUP, 0, WS_GROUP.
        const DWORD group = isRadio != afterRadio ? WS_GROUP : 0;
        afterRadio = isRadio;
        HWND made = makeControl(control, parent, id, group);
        layout.add(made, control.place, control.font);
        m_handles.push_back(made);
    }
}

HWND BuiltControls::handle(std::u16string_view name) const {
    return m_handles.at(m_description.indexOf(name));
}

const ControlDescription* BuiltControls::describe(int id) const {
    // An id below firstId wraps to a huge index; the id >= firstId test rejects it before the
    // index is used.
    const auto index = static_cast<std::size_t>(id - firstId);
    return id >= firstId && index < m_description.controls.size() ? &m_description.controls[index]
                                                                  : nullptr;
}

} // namespace kestrava
