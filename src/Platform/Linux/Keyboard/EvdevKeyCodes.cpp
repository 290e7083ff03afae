/*
 * Translates key codes in both directions by scanning one constant table of pairs, the first
 * function matching the left column and the second the right. Each code stands once in its column,
 * so a code translated there and back comes out unchanged; a new row has to keep that. A code
 * without a row gives an empty result. Nothing here changes at run time, so threads may call both
 * functions at once.
 */
#include "Platform/Linux/Keyboard/EvdevKeyCodes.hpp"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <utility>

namespace orvane::linux_platform {
namespace {

// Canonical key code → evdev code. Codes the canonical set leaves unused (52, 66, 68, 70, 77, 108, 112) are absent.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 120> kTable{{
    {0, KEY_A},          {1, KEY_S},           {2, KEY_D},           {3, KEY_F},          {4, KEY_H},
    {5, KEY_G},          {6, KEY_Z},           {7, KEY_X},           {8, KEY_C},          {9, KEY_V},
    {10, KEY_102ND},     {11, KEY_B},          {12, KEY_Q},          {13, KEY_W},         {14, KEY_E},
    {15, KEY_R},         {16, KEY_Y},          {17, KEY_T},          {18, KEY_1},         {19, KEY_2},
    {20, KEY_3},         {21, KEY_4},          {22, KEY_6},          {23, KEY_5},         {24, KEY_EQUAL},
    {25, KEY_9},         {26, KEY_7},          {27, KEY_MINUS},      {28, KEY_8},         {29, KEY_0},
    {30, KEY_RIGHTBRACE}, {31, KEY_O},         {32, KEY_U},          {33, KEY_LEFTBRACE}, {34, KEY_I},
    {35, KEY_P},         {36, KEY_ENTER},      {37, KEY_L},          {38, KEY_J},         {39, KEY_APOSTROPHE},
    {40, KEY_K},         {41, KEY_SEMICOLON},  {42, KEY_BACKSLASH},  {43, KEY_COMMA},     {44, KEY_SLASH},
    {45, KEY_N},         {46, KEY_M},          {47, KEY_DOT},        {48, KEY_TAB},       {49, KEY_SPACE},
    {50, KEY_GRAVE},     {51, KEY_BACKSPACE},  {53, KEY_ESC},        {54, KEY_RIGHTMETA}, {55, KEY_LEFTMETA},
    {56, KEY_LEFTSHIFT}, {57, KEY_CAPSLOCK},   {58, KEY_LEFTALT},    {59, KEY_LEFTCTRL},  {60, KEY_RIGHTSHIFT},
    {61, KEY_RIGHTALT},  {62, KEY_RIGHTCTRL},  {63, KEY_FN},         {64, KEY_F17},       {65, KEY_KPDOT},
    {67, KEY_KPASTERISK}, {69, KEY_KPPLUS},    {71, KEY_NUMLOCK},    {72, KEY_VOLUMEUP},  {73, KEY_VOLUMEDOWN},
    {74, KEY_MUTE},      {75, KEY_KPSLASH},    {76, KEY_KPENTER},    {78, KEY_KPMINUS},   {79, KEY_F18},
    {80, KEY_F19},       {81, KEY_KPEQUAL},    {82, KEY_KP0},        {83, KEY_KP1},       {84, KEY_KP2},
    {85, KEY_KP3},       {86, KEY_KP4},        {87, KEY_KP5},        {88, KEY_KP6},       {89, KEY_KP7},
    {90, KEY_F20},       {91, KEY_KP8},        {92, KEY_KP9},        {93, KEY_YEN},       {94, KEY_RO},
    {95, KEY_KPJPCOMMA}, {96, KEY_F5},         {97, KEY_F6},         {98, KEY_F7},        {99, KEY_F3},
    {100, KEY_F8},       {101, KEY_F9},        {102, KEY_HANJA},     {103, KEY_F11},      {104, KEY_HANGEUL},
    {105, KEY_F13},      {106, KEY_F16},       {107, KEY_F14},       {109, KEY_F10},      {110, KEY_COMPOSE},
    {111, KEY_F12},      {113, KEY_F15},       {114, KEY_INSERT},    {115, KEY_HOME},     {116, KEY_PAGEUP},
    {117, KEY_DELETE},   {118, KEY_F4},        {119, KEY_END},       {120, KEY_F2},       {121, KEY_PAGEDOWN},
    {122, KEY_F1},       {123, KEY_LEFT},      {124, KEY_RIGHT},     {125, KEY_DOWN},     {126, KEY_UP},
}};

} // namespace

// The code can't serve as an index into the table, because unused codes have no row: 53 (KEY_ESC)
// sits at index 52. For example, 49 finds KEY_SPACE, which is 57.
std::optional<std::uint16_t> evdevKeyCode(std::uint16_t keyCode) {
    const auto it = std::find_if(kTable.begin(), kTable.end(), [&](const auto& row) { return row.first == keyCode; });
    // Reached for the gaps, such as 52, and for everything above 126.
    if (it == kTable.end()) return std::nullopt;
    return it->second;
}

// Expects the plain evdev code, so an X11 code needs its 8 taken off first. Escape is 9 in X11 and
// 1 in evdev: 1 gives 53, while 9 passed as it is would be KEY_8 and give 28.
std::optional<std::uint16_t> keyCodeFromEvdev(std::uint16_t evdevCode) {
    // The right column is not in order (KEY_H, 35, comes before KEY_G, 34), so a binary search
    // would miss rows.
    const auto it = std::find_if(kTable.begin(), kTable.end(), [&](const auto& row) { return row.second == evdevCode; });
    // Empty rather than 0, since 0 is itself a key, the canonical code of A.
    if (it == kTable.end()) return std::nullopt;
    return it->first;
}

} // namespace orvane::linux_platform
