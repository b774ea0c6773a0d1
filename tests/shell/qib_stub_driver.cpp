// Stands in for QIB in the end-to-end tests: writes its arguments, one a
// line ("argc=N", then "argv[k]=..."), to the file QIB_RECORD names, and ends.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* record = std::getenv("QIB_RECORD");
    if (record == nullptr) return 2;
    std::FILE* f = std::fopen(record, "w");
    if (f == nullptr) return 3;
    std::fprintf(f, "argc=%d\n", argc);
    for (int k = 0; k < argc; ++k) std::fprintf(f, "argv[%d]=%s\n", k, argv[k]);
    std::fclose(f);
    return 0;
}
