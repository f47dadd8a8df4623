#include "engine/render/renderer_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/host/log.h"

namespace engine {
namespace {

std::optional<RendererKind> chosen;

std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

/// Whether a variable that Mesa reads as a yes or no is a yes, as Mesa reads it: any value but its words for no.
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return false;
    const std::string lower = Lowered(value);
    return lower != "0" && lower != "n" && lower != "no" && lower != "f" && lower != "false";
}

/// Says once for each value that `ZODOZ_RENDERER` names no renderer: the choice is asked for ahead of the window, to
/// probe GL while the game gets ready, and again as the window opens.
void WarnOfUnknownRenderer(const char* named) {
    static std::mutex guard;
    static std::string warnedOf;
    const std::lock_guard lock(guard);
    if (warnedOf == named) return;
    warnedOf = named;
    Log::Warning("ZODOZ_RENDERER={} is none of gl, cpu and auto: the machine chooses", named);
}

}  // namespace

std::string_view NameOf(RendererKind renderer) {
    switch (renderer) {
        case RendererKind::Gl: return "gl";
        case RendererKind::Cpu: return "cpu";
        case RendererKind::Automatic: break;
    }
    return "auto";
}

std::optional<RendererKind> RendererNamed(std::string_view name) {
    for (const RendererKind renderer : {RendererKind::Automatic, RendererKind::Gl, RendererKind::Cpu}) {
        if (Lowered(name) == NameOf(renderer)) return renderer;
    }
    return std::nullopt;
}

void ChooseRenderer(RendererKind renderer) {
    chosen = renderer;
}

RendererChoice RendererToOpen(RendererKind asked) {
    const auto forced = [](RendererKind renderer, std::string why) {
        return RendererChoice{.renderer = renderer, .forced = true, .why = std::move(why)};
    };
    const auto machines = [](RendererKind renderer, std::string why) {
        return RendererChoice{.renderer = renderer, .forced = false, .why = std::move(why)};
    };
    if (asked != RendererKind::Automatic) return forced(asked, "as asked");
    if (chosen && *chosen != RendererKind::Automatic) return forced(*chosen, "as the program was told");
    if (const char* named = std::getenv("ZODOZ_RENDERER"); named && *named) {
        const std::optional<RendererKind> renderer = RendererNamed(named);
        if (renderer && *renderer != RendererKind::Automatic) return forced(*renderer, "as ZODOZ_RENDERER says");
        if (!renderer) WarnOfUnknownRenderer(named);
    }
    if (Set("LIBGL_ALWAYS_SOFTWARE")) return machines(RendererKind::Cpu, "GL is asked to draw in software");
    if (const char* driver = std::getenv("GALLIUM_DRIVER"); driver && IsSoftwareRenderer(driver)) {
        return machines(RendererKind::Cpu, "GL is asked to draw in software");
    }
    if (!HasRenderNode("/dev/dri")) return machines(RendererKind::Cpu, "there is no graphics device");
    return machines(RendererKind::Automatic, "GL, unless it draws in software");
}

bool HasRenderNode(const std::filesystem::path& devices) {
    // A folder that cannot be read, at the start or part of the way, holds no node that the game can find.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(devices, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->path().filename().string().starts_with("renderD") || !entry->is_character_file(error)) continue;
        // GL's driver opens the node to read and write, and draws in software where it cannot.
        const int node = open(entry->path().c_str(), O_RDWR | O_CLOEXEC);
        if (node < 0) continue;
        close(node);
        return true;
    }
    return false;
}

bool IsSoftwareRenderer(std::string_view glRenderer) {
    const std::string name = Lowered(glRenderer);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
