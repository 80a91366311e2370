#include "windows/ui/MainWindowControls.h"

#include "windows/ui/TaskMessage.h"

namespace kestrava {

std::u16string MainWindowWidgets::text(HWND edit) const {
    const int length = GetWindowTextLengthW(edit);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(edit, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void MainWindowWidgets::setText(HWND label, std::u16string_view text) {
    const std::u16string terminated(text);
    SetWindowTextW(label, reinterpret_cast<const wchar_t*>(terminated.c_str()));
    InvalidateRect(label, nullptr, FALSE);
}

bool MainWindowWidgets::isChecked(HWND radio) const {
    return SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindowWidgets::setChecked(HWND radio, bool checked) {
    SendMessageW(radio, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindowWidgets::tell(std::u16string_view title, std::u16string_view text) {
    showTaskModalMessage(title, text, MB_ICONINFORMATION);
}

} // namespace kestrava
