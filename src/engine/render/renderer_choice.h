#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Which renderer draws the frames. GL draws through the graphics card; the CPU renderer draws into the window's own
/// surface where there is no card to draw with, at a fraction of what GL costs on Mesa's software renderers.
enum class RendererKind {
    /// GL where the GL driver is a graphics card's; the CPU where it is one of Mesa's software renderers, or where
    /// there is no GL at all.
    Automatic,
    Gl,
    Cpu,
};

/// "auto", "gl" or "cpu".
std::string_view NameOf(RendererKind renderer);
std::optional<RendererKind> RendererNamed(std::string_view name);

/// The program's choice, as its `--renderer` option gave it: it stands above the environment's.
void ChooseRenderer(RendererKind renderer);

/// What to open, and why.
struct RendererChoice {
    /// GL or the CPU, or automatic where the machine leaves it to what GL's renderer turns out to be.
    RendererKind renderer = RendererKind::Automatic;
    /// Whether the program or the environment named it, rather than the machine deciding.
    bool forced = false;
    std::string why;
};

/// What to open, before any GL is touched: `asked` unless it is automatic, then the program's choice, then
/// ZODOZ_RENDERER, then whatever the machine says without a GL context: the CPU where it has no graphics device
/// (no render node in /dev/dri that it may open) or where the user has asked Mesa for software. Automatic means: GL
/// if its renderer is a graphics card's, which only a GL context can tell, and the CPU if it is a software renderer.
RendererChoice RendererToOpen(RendererKind asked);

/// Whether `devices` (/dev/dri) holds a render node that this process may open: what a graphics card's GL driver draws
/// through. Without one GL has only Mesa's software, which it would load only to find that out.
bool HasRenderNode(const std::filesystem::path& devices);

/// Whether the name that a GL driver gives its renderer is one of Mesa's software renderers.
bool IsSoftwareRenderer(std::string_view glRenderer);

}  // namespace engine
