// Read by LeakSanitizer. Fontconfig keeps its configuration to the end behind offsets that do not look like pointers.
// Its strings are known only by strdup, which our own code never calls.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:strdup\n";
}
