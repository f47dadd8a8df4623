#include "engine/assets/templates.h"

#include <cctype>

#include "engine/assets/content.h"
#include "engine/assets/definitions.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"

namespace engine {

/// Turns a definition into a tree of nodes. Fields are loaded once the whole tree stands, so that they can refer to any
/// part of it.
class TemplateBuilder {
public:
    std::unique_ptr<Node> Build(std::string_view name, const Value& definition) {
        std::unique_ptr<Node> root = BuildNode(std::string(name), definition, LayerBit("Default"));
        for (const auto& [component, fields] : components) LoadComponent(*component, *fields);
        for (const auto& [component, fields] : components) component->Validate(*fields);
        return root;
    }

private:
    std::unique_ptr<Node> BuildNode(std::string name, const Value& definition, LayerMask inheritedLayer) {
        std::unique_ptr<Node> node(new Node(std::move(name)));
        node->layer = inheritedLayer;
        for (const Value& entry : definition.Entries()) {
            if (std::isupper(static_cast<unsigned char>(entry.key[0]))) {
                AddComponent(*node, entry);
            } else if (entry.key != "children") {
                SetProperty(*node, entry);
            }
        }
        if (const Value* children = definition.Find("children")) {
            for (const Value& child : children->Entries())
                Node::Place(BuildNode(child.key, child, node->layer), node.get());
        }
        return node;
    }

    void AddComponent(Node& node, const Value& entry) {
        const ComponentType* type = ComponentType::Find(entry.key);
        if (!type) entry.Fail("unknown component \"" + entry.key + "\"");
        components.emplace_back(&node.Attach(*type), &entry);
    }

    static void SetProperty(Node& node, const Value& entry) {
        if (entry.key == "name") return LoadValue(node.name, entry);
        if (entry.key == "tag") return LoadValue(node.tag, entry);
        if (entry.key == "active") return LoadValue(node.activeSelf, entry);
        if (entry.key == "layer") return node.SetLayer(entry.Text());
        if (entry.key == "position") return LoadValue(node.position, entry);
        if (entry.key == "rotation") {
            return entry.IsList() ? LoadValue(node.eulerAngles, entry) : node.SetLocalAngle(entry.Float());
        }
        if (entry.key == "scale") {
            if (!entry.IsList()) return node.SetLocalScale({entry.Float(), entry.Float(), 1});
            LoadValue(node.scale, entry);
            if (entry.Items().size() == 2) node.scale.z = 1;
            return;
        }
        entry.Fail("unknown field \"" + entry.key + "\"");
    }

    static void LoadComponent(Component& component, const Value& definition) {
        const Loader loader(component.node);
        for (const Value& entry : definition.Entries()) {
            if (const Field* field = component.type->FindField(entry.key)) {
                field->load(field->In(&component), entry, loader);
            } else if (entry.key == "enabled") {
                component.enabled = entry.Bool();
            } else {
                entry.Fail("unknown field \"" + entry.key + "\" of " + component.type->name);
            }
        }
    }

    std::vector<std::pair<Component*, const Value*>> components;
};

namespace Templates {
namespace {

struct Library {
    Library() { definitions.AddFolder("templates"); }

    Definitions definitions;
    /// Null while it is being built.
    std::map<std::string, std::unique_ptr<Node>, std::less<>> built;
};

Library& TheLibrary() {
    static Library* const library = new Library;  // Never destroyed: its nodes may hold handles to anything.
    return *library;
}

}  // namespace

void ReadDefinitions() {
    TheLibrary();
}

bool Exists(std::string_view path) {
    return Content::StaysInside(path) && TheLibrary().definitions.Contains(path);
}

const Value& Definition(std::string_view name) {
    if (!Content::StaysInside(name)) throw ContentError(fmt::format("nothing is defined as \"{}\"", name));
    return TheLibrary().definitions.Get(name);
}

Ref<Node> Require(std::string_view path) {
    auto& built = TheLibrary().built;
    if (const auto found = built.find(path); found != built.end()) {
        if (!found->second) Definition(path).Fail(fmt::format("\"{}\" refers to itself", path));
        return found->second.get();
    }

    // Templates that this one's fields load are built inside it; the bases worked out for them all go once the
    // outermost is built, which keeps them for the template's parts that extend the same ones.
    static int depth = 0;
    depth++;
    const std::unique_ptr<int, void (*)(int*)> leave(&depth, [](int* depth) {
        if (--*depth == 0) TheLibrary().definitions.ForgetWorkings();
    });
    const Value& definition = Definition(path);
    const auto entry = built.emplace(path, nullptr).first;
    try {
        entry->second = TemplateBuilder().Build(path.substr(path.rfind('/') + 1), definition);
    } catch (...) {
        built.erase(entry);
        throw;
    }
    // The tree is what is copied from now on; its definition is worked out again only if something else asks for it.
    TheLibrary().definitions.Forget(path);
    return entry->second.get();
}

Ref<Node> Load(std::string_view path) {
    if (!Exists(path)) return nullptr;
    try {
        return Require(path);
    } catch (const ContentError& error) {
        Log::Error("{} (in the template \"{}\")", error.what(), path);
        return nullptr;
    }
}

std::vector<std::string> Names() {
    std::vector<std::string> names = TheLibrary().definitions.Names();
    // A family that could not be worked out keeps its raw name, and is listed so that its fault is seen.
    std::erase_if(names, [](const std::string& name) { return name.starts_with('_') && name.find("$(") == name.npos; });
    return names;
}

void Define(std::string_view yaml, std::string_view file) {
    Library& library = TheLibrary();
    for (const std::string& name : library.definitions.Add(yaml, file, Definitions::OnClash::Replace))
        library.built.erase(name);
}

std::unique_ptr<Node> BuildApart(std::string_view yaml, std::string_view name) {
    Definitions apart;
    apart.Add(yaml, "(built in)");
    return TemplateBuilder().Build(name.substr(name.rfind('/') + 1), apart.Get(name));
}

}  // namespace Templates
}  // namespace engine
