/*
 * Builds the start-up window's description at compile time: a fixed table of fifteen controls, the
 * Tab cycle, and the first focus and first checked radio button, all returned by reference from
 * mainWindowDescription. Each group box comes before the controls inside it, and their rectangles
 * are relative to that box.
 */
#include "ui/MainWindowDescription.h"

#include <array>

namespace kestrava {

namespace {

using enum ControlKind;
using enum FontRole;
using enum ColourRole;

// The paragraphs are separated by CR LF with an empty line between them, as the transparent label
// expects, and the whole text has to fit that label's 80-pixel height.
constexpr std::u16string_view helpText = u"考试总时间为：每桌考试时间×考试桌数，单位为秒．\r\n\r\n"
                                         u"开始考试和结束考试自动语音提示．\r\n\r\n"
                                         u"每桌考试时间结束前5秒也会有提示音．";

constexpr std::array<ControlDescription, 15> controls{{
    {Banner, u"标签1", u"", u"Kestrava", u"", {40, 8, 416, 64}, Title, RedOnFace},
    {GroupBox, u"分组框1", u"", u"考试时间设定：", u"", {40, 79, 416, 88}, Gui, BlackOnFace},
    {Label, u"标签2", u"分组框1", u"每桌考试时间:", u"", {37, 37, 103, 24}, Plain16, RedOnFace},
    // Without a name of its own each box would be read by the group box's
    // caption, the same for both.
    {EditBox,
     u"编辑框1",
     u"分组框1",
     u"60",
     u"每桌考试时间（秒）",
     {146, 37, 32, 24},
     Bold16,
     RedOnWhite},
    {Label, u"标签3", u"分组框1", u"秒", u"", {183, 37, 32, 24}, Plain16, RedOnFace},
    {Label, u"标签5", u"分组框1", u"考试桌数:", u"", {231, 37, 70, 24}, Plain16, RedOnFace},
    {EditBox, u"编辑框2", u"分组框1", u"10", u"考试桌数", {309, 37, 32, 24}, Bold16, RedOnWhite},
    {Label, u"标签6", u"分组框1", u"桌", u"", {345, 37, 32, 24}, Plain16, RedOnFace},
    {GroupBox, u"分组框2", u"", u"提示信息：", u"", {40, 196, 416, 164}, Gui, BlackOnFace},
    {TransparentLabel,
     u"透明标签1",
     u"分组框2",
     helpText,
     u"",
     {17, 20, 384, 80},
     Plain16,
     BlackOnParent},
    {Label,
     u"倒计时标签",
     u"分组框2",
     u"考试总时间：0秒．",
     u"",
     {17, 107, 213, 24},
     Bold16,
     RedOnFace},
    {Label, u"标签7", u"分组框2", u"时间倒计时：0秒．", u"", {17, 132, 213, 24}, Bold16, RedOnFace},
    {RadioButton, u"单选框1", u"", u"女播音员", u"", {40, 374, 95, 24}, Gui, BlackOnFace},
    {RadioButton, u"单选框2", u"", u"男播音员", u"", {166, 374, 95, 24}, Gui, BlackOnFace},
    {PushButton, u"按钮1", u"", u"开始考试", u"", {381, 374, 73, 29}, Gui, Platform},
}};

// The Tab order is not the table order: from the seconds box Tab goes to the start button, then to
// the table count and the two radio buttons, and then back to the start.
constexpr std::array<std::u16string_view, 5> tabCycle{u"编辑框1", u"按钮1", u"编辑框2", u"单选框1",
                                                      u"单选框2"};

// The first focus falls on the table count box, which is not the first entry of the Tab cycle, and
// the female announcer starts checked.
constexpr WindowDescription window{
    .title = u"Kestrava",
    .accessibleName = u"Kestrava",
    .width = 500,
    .height = 480,
    .controls = controls,
    .tabCycle = tabCycle,
    .firstFocus = mainWindowNames::tableCount,
    .firstChecked = mainWindowNames::female,
};

} // namespace

const WindowDescription& mainWindowDescription() {
    return window;
}

} // namespace kestrava
