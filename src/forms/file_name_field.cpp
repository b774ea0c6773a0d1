#include "forms/file_name_field.h"

#include <cstring>

namespace zor {

int16_t trim_trailing_blanks(char* text) {
    int16_t removed = 0;
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') {
        text[--n] = '\0';
        ++removed;
    }
    return static_cast<int16_t>(removed + 1);
}

}  // namespace zor
