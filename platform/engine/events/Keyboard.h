// Key codes delivered to keyboard listeners. Back is the device back key (Escape on the desktop).
#pragma once

namespace eng {

enum class KeyCode {
    Unknown,
    Back,
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    F12,
    Tab,
    Backspace,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Menu,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
};

// A short stable name ("Back", "F12", ...) for logs and inspection.
const char* keyCodeName(KeyCode code);

}  // namespace eng
