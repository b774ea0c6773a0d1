#include "shell/system_control.h"

#include "forms/menu.h"

namespace zor {

uint16_t edit_system_control_form(void* unused) { return show_not_supported(unused); }

}  // namespace zor
