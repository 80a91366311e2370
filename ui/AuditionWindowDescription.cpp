#include "ui/AuditionWindowDescription.h"

#include <array>

namespace kestrava {

namespace {

using enum ControlKind;
using enum FontRole;
using enum ColourRole;

constexpr std::u16string_view thanksText =
    u"\u3000\u3000你的支持，就是我们的动力！有什么好的建议或BUG，请扫上面二维码联系我！再次"
    u"\r\n\r\n"
    u"感谢支持！我会一直开发相关行业软件，并在第一时间发布出来供大家免费使用．";

// A play button's accessible name says its row as well ("女声 开始考试语音"):
// its caption alone does not tell the rows apart.
constexpr ControlDescription playButton(std::u16string_view name, std::u16string_view text,
                                        std::u16string_view accessibleName, int x, int y) {
    return {PushButton, name, u"分组框1", text, accessibleName, {x, y, 40, 25}, Gui, Platform};
}

constexpr ControlDescription rowCaption(std::u16string_view name, std::u16string_view text, int y) {
    return {Label, name, u"分组框1", text, u"", {55, y, 118, 25}, Plain16, BlackOnFace};
}

constexpr std::array<ControlDescription, 18> controls{{
    {Banner, u"标签1", u"", u"Kestrava", u"", {40, 51, 416, 64}, Title, RedOnFace},
    {GroupBox, u"分组框1", u"", u"音效试听区", u"", {18, 138, 224, 204}, Gui, BlackOnFace},
    playButton(u"按钮1", u"女声", u"女声 开始考试语音", 10, 26),
    rowCaption(u"标签2", u"1:开始考试语音．", 26),
    playButton(u"按钮6", u"男声", u"男声 开始考试语音", 176, 26),
    playButton(u"按钮3", u"女声", u"女声 考试结束语音", 10, 65),
    rowCaption(u"标签3", u"2:考试结束语音．", 65),
    playButton(u"按钮7", u"男声", u"男声 考试结束语音", 176, 65),
    playButton(u"按钮4", u"女声", u"女声 每桌考完移位", 10, 104),
    rowCaption(u"标签4", u"3:每桌考完移位．", 104),
    playButton(u"按钮8", u"男声", u"男声 每桌考完移位", 176, 104),
    playButton(u"按钮5", u"女声", u"女声 五秒提示音", 10, 145),
    rowCaption(u"标签5", u"4:五秒提示音．", 145),
    playButton(u"按钮9", u"男声", u"男声 五秒提示音", 176, 145),
    {GroupBox, u"分组框2", u"", u"微信扫码区", u"", {264, 138, 224, 204}, Gui, BlackOnFace},
    {PictureBox, u"图片框1", u"分组框2", u"", u"微信二维码", {12, 15, 200, 173}, Gui, Face},
    // In the control font the text needs more lines than the box has: each
    // program lowers the font's size until it fits whole.
    {TransparentLabel, u"透明标签1", u"", thanksText, u"", {19, 358, 462, 46}, Gui, BlackOnParent},
    {PushButton, u"按钮2", u"", u"返回", u"", {213, 423, 73, 29}, Gui, Platform},
}};

constexpr std::array<std::u16string_view, 9> tabCycle{
    u"按钮1", u"按钮2", u"按钮3", u"按钮4", u"按钮5", u"按钮9", u"按钮8", u"按钮7", u"按钮6"};

constexpr WindowDescription window{
    .title = u"",
    // Named after the menu item that opens it: it has no title to be read.
    .accessibleName = u"试听效果",
    .width = 500,
    .height = 480,
    .controls = controls,
    .tabCycle = tabCycle,
    .firstFocus = u"按钮1",
    .firstChecked = u"",
};

} // namespace

const WindowDescription& auditionWindowDescription() {
    return window;
}

} // namespace kestrava
