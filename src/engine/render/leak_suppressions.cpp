// Read by LeakSanitizer. Fontconfig keeps its configuration to the end behind offsets that do not look like pointers.
// Its strings are known only by strdup, which our own code never calls. A window on a desktop also wakes D-Bus, whose
// library keeps what it read to the end.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:strdup\n"
           "leak:libdbus-1\n";
}
