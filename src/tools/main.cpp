/*
 * Sets up the handling of exhausted memory before RunTool does any work.
 */
#include "engine/host/out_of_memory.h"
#include "tools/commands.h"

int main(int argc, char** argv) {
    engine::EndCleanlyWhenMemoryRunsOut("zodoz-tool");
    return tools::RunTool(argc, argv);
}
