#include "windows/ui/MainWindowControls.h"

#include "windows/ui/TaskMessage.h"

#include <string>

namespace kestrava {

namespace {

std::u16string controlText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(control, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

} // namespace

std::u16string MainWindowControls::settingText(Setting setting) const {
    return controlText(setting == Setting::SecondsPerTable ? m_handles.secondsPerTable
                                                           : m_handles.tableCount);
}

void MainWindowControls::setCaption(Caption caption, std::u16string_view text) {
    HWND label = caption == Caption::ExamTotal ? m_handles.examTotal : m_handles.countdown;
    const std::u16string terminated(text);
    SetWindowTextW(label, reinterpret_cast<const wchar_t*>(terminated.c_str()));
    // An owner-drawn static is not bound to repaint when its text changes.
    InvalidateRect(label, nullptr, FALSE);
}

void MainWindowControls::setControlEnabled(ExamControl control, bool enabled) {
    HWND target = handle(control);
    // A disabled control gives the focus up; the window keeps it rather than
    // nobody, so that keys such as Esc still reach the window.
    if (!enabled && GetFocus() == target) {
        SetFocus(m_handles.window);
    }
    EnableWindow(target, enabled ? TRUE : FALSE);
}

bool MainWindowControls::isChecked(ExamControl radio) const {
    return SendMessageW(handle(radio), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindowControls::setChecked(ExamControl radio, bool checked) {
    SendMessageW(handle(radio), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindowControls::setTimerPeriod(int milliseconds) {
    m_setTimerPeriod(milliseconds);
}

void MainWindowControls::refuseTableCount() {
    showTaskModalMessage(u"提示", u"考试桌数不能超过100000桌．", MB_ICONINFORMATION);
    SetFocus(m_handles.tableCount);
}

HWND MainWindowControls::handle(ExamControl control) const {
    switch (control) {
    case ExamControl::SecondsPerTableEdit:
        return m_handles.secondsPerTable;
    case ExamControl::TableCountEdit:
        return m_handles.tableCount;
    case ExamControl::FemaleRadio:
        return m_handles.female;
    case ExamControl::MaleRadio:
        return m_handles.male;
    case ExamControl::StartButton:
        break;
    }
    return m_handles.startButton;
}

} // namespace kestrava
