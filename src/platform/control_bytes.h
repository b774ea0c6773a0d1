// The control bytes that the console, the keyboard, the line editor, the
// pager, the frame and the menus all speak of, defined once.
#pragma once

namespace zor {

inline constexpr int CTRL_C = 3;            // break key as typed
inline constexpr int BACKSPACE = 8;
inline constexpr int TAB = 9;
inline constexpr int LINE_FEED = 10;
inline constexpr int CARRIAGE_RETURN = 13;  // Enter
inline constexpr int CTRL_Z = 26;           // end-of-file byte of DOS text files
inline constexpr int ESCAPE = 27;

}  // namespace zor
