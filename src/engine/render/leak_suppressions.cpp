// Read by LeakSanitizer. Fontconfig keeps its configuration to the end behind offsets that do not look like pointers,
// and the graphics driver has been unloaded by the time that its globals are searched.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:<unknown module>\n";
}
