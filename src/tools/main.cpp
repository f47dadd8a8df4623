#include "tools/commands.h"

int main(int argc, char** argv) {
    return tools::RunTool(argc, argv);
}
