#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/render/renderer_choice.h"
#include "support/log_capture.h"

namespace engine {
namespace {

/// Sets the variables that the choice reads for as long as it lives, and puts them back after.
class Environment {
public:
    explicit Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        for (const auto& [name, value] : values) setenv(name, value, 1);
    }
    ~Environment() {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        ChooseRenderer(RendererKind::Automatic);
    }

private:
    static constexpr const char* kNames[] = {"ZODOZ_RENDERER", "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST(RendererChoice, AnExplicitChoiceWinsThenTheProgramsThenTheEnvironmentsThenTheMachines) {
    using enum RendererKind;
    // What the machine decides alone: GL, unless it draws in software, where there is a graphics device.
    const RendererKind machine = HasRenderNode("/dev/dri") ? Automatic : Cpu;
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, const char*>> environment;
        RendererKind program = Automatic;
        RendererKind asked = Automatic;
        RendererKind opened;
        bool forced = false;
    };
    const Case cases[] = {
        {"nothing said", {}, Automatic, Automatic, machine},
        {"asked for GL", {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, Cpu, Gl, Gl, true},
        {"asked for the CPU", {{"ZODOZ_RENDERER", "gl"}}, Gl, Cpu, Cpu, true},
        {"the program's choice over the environment", {{"ZODOZ_RENDERER", "cpu"}}, Gl, Automatic, Gl, true},
        {"the program's choice of the CPU", {}, Cpu, Automatic, Cpu, true},
        {"ZODOZ_RENDERER=gl over software", {{"ZODOZ_RENDERER", "gl"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, Automatic,
         Automatic, Gl, true},
        {"ZODOZ_RENDERER=cpu", {{"ZODOZ_RENDERER", "CPU"}}, Automatic, Automatic, Cpu, true},
        {"ZODOZ_RENDERER=auto leaves it to the machine", {{"ZODOZ_RENDERER", "auto"}}, Automatic, Automatic, machine},
        {"an unknown ZODOZ_RENDERER is passed over", {{"ZODOZ_RENDERER", "vulkan"}}, Automatic, Automatic, machine},
        {"LIBGL_ALWAYS_SOFTWARE", {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, Automatic, Automatic, Cpu},
        {"LIBGL_ALWAYS_SOFTWARE=true", {{"LIBGL_ALWAYS_SOFTWARE", "true"}}, Automatic, Automatic, Cpu},
        {"LIBGL_ALWAYS_SOFTWARE=0 asks for nothing", {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, Automatic, Automatic, machine},
        {"LIBGL_ALWAYS_SOFTWARE=No asks for nothing", {{"LIBGL_ALWAYS_SOFTWARE", "No"}}, Automatic, Automatic, machine},
        {"LIBGL_ALWAYS_SOFTWARE=f asks for nothing", {{"LIBGL_ALWAYS_SOFTWARE", "f"}}, Automatic, Automatic, machine},
        {"LIBGL_ALWAYS_SOFTWARE of any other word", {{"LIBGL_ALWAYS_SOFTWARE", "maybe"}}, Automatic, Automatic, Cpu},
        {"GALLIUM_DRIVER=llvmpipe", {{"GALLIUM_DRIVER", "llvmpipe"}}, Automatic, Automatic, Cpu},
        {"GALLIUM_DRIVER=softpipe", {{"GALLIUM_DRIVER", "softpipe"}}, Automatic, Automatic, Cpu},
        {"GALLIUM_DRIVER of a card", {{"GALLIUM_DRIVER", "radeonsi"}}, Automatic, Automatic, machine},
    };
    for (const Case& choice : cases) {
        SCOPED_TRACE(choice.what);
        const Environment environment(choice.environment);
        ChooseRenderer(choice.program);
        const RendererChoice opened = RendererToOpen(choice.asked);
        EXPECT_EQ(opened.renderer, choice.opened);
        EXPECT_EQ(opened.forced, choice.forced);
        EXPECT_FALSE(opened.why.empty());
    }
}

// The choice is asked for ahead of the window, to probe GL early, and again as it opens: a name that is none of the
// renderers is said once, not at each ask.
TEST(RendererChoice, AnUnknownRendererNamedIsSaidOnceForEachName) {
    const auto warnings = [](const LogCapture& log, std::string_view name) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [name](const std::string& line) { return line.find(name) != std::string::npos; });
    };
    const LogCapture log;
    {
        const Environment environment({{"ZODOZ_RENDERER", "tesseract"}});
        RendererToOpen(RendererKind::Automatic);
        RendererToOpen(RendererKind::Automatic);
    }
    {
        const Environment environment({{"ZODOZ_RENDERER", "hologram"}});
        RendererToOpen(RendererKind::Automatic);
    }
    EXPECT_EQ(warnings(log, "tesseract"), 1);
    EXPECT_EQ(warnings(log, "hologram"), 1);
}

// Only a render node that can be opened is one that GL can draw through; where none can, GL would load Mesa's
// software renderer only to be dropped for the CPU.
TEST(RendererChoice, AGraphicsDeviceIsARenderNodeThatOpens) {
    // The process's own, since other test programs may run beside it.
    const std::filesystem::path devices = std::filesystem::temp_directory_path() / fmt::format("dri_{}", getpid());
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, const char*>> links;
        bool device;
    };
    const Case cases[] = {
        {"no folder", {}, false},
        {"a display's node alone", {{"card0", "/dev/null"}}, false},
        {"a render node", {{"card0", "/dev/null"}, {"renderD128", "/dev/null"}}, true},
        {"a render node that is gone", {{"renderD128", "/dev/gone"}}, false},
        {"a render node that is no device", {{"renderD128", "."}}, false},
        {"one of two that opens", {{"renderD128", "/dev/gone"}, {"renderD129", "/dev/null"}}, true},
    };
    for (const Case& folder : cases) {
        SCOPED_TRACE(folder.what);
        std::filesystem::remove_all(devices);
        if (folder.links.size() > 0) std::filesystem::create_directories(devices);
        for (const auto& [name, target] : folder.links) std::filesystem::create_symlink(target, devices / name);
        EXPECT_EQ(HasRenderNode(devices), folder.device);
    }
    std::filesystem::remove_all(devices);
}

TEST(RendererChoice, MesasSoftwareRenderersAreKnownByTheirNames) {
    for (const char* software : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "swrast"}) {
        EXPECT_TRUE(IsSoftwareRenderer(software)) << software;
    }
    for (const char* card : {"AMD Radeon RX 6600 (radeonsi, navi23)", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}) {
        EXPECT_FALSE(IsSoftwareRenderer(card)) << card;
    }
}

/// A machine without any GL library must still start the program, which then draws on the CPU: nothing that it links,
/// however far down, may be one of GL's, whose calls are looked up in whatever SDL loads for a context.
TEST(RendererChoice, TheProgramLinksNoGlLibrary) {
    const std::string program = std::filesystem::read_symlink("/proc/self/exe");
    FILE* const listing = popen(fmt::format("ldd '{}'", program).c_str(), "r");
    ASSERT_NE(listing, nullptr);
    std::string linked;
    char line[512];
    while (std::fgets(line, sizeof line, listing)) linked += line;
    ASSERT_EQ(pclose(listing), 0) << linked;
    ASSERT_NE(linked.find("libSDL2"), std::string::npos) << linked;
    for (const char* gl : {"libGLESv2.", "libGL.", "libEGL.", "libGLX.", "libOpenGL.", "libGLdispatch."}) {
        EXPECT_EQ(linked.find(gl), std::string::npos) << gl << " in\n" << linked;
    }
}

}  // namespace
}  // namespace engine
