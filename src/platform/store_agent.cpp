/*
 * Stands in for a phone's store: the game sets up the ids on sale, asks to buy one, and gets the
 * result as messages. Buy refuses an unknown id or a second purchase at once; otherwise a scripted
 * answer or a button of the sheet leads to Finish, which records and reports the outcome. An
 * approved purchase also queues a verification, which the agent's Update sends when its time has
 * come. Names and prices come from the game's own gift table, read once for each state.
 */
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/content.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "platform/desktop.h"
#include "platform/overlay.h"
#include "platform/records.h"

namespace platform {
namespace store_agent {

using engine::Native::Arguments;
using Json = nlohmann::ordered_json;

/// The store's own catalogue, as a developer would set it up in the store's console: the game's gift sheet.
constexpr std::string_view kCatalogue = "tables/GiftConfigure/Sheet1.csv";
constexpr std::string_view kSheetTemplate = "Platform/TestStore";
/// A store confirms a purchase a moment after it has completed it.
constexpr double kVerifySeconds = 1.0;

enum class Answer { Sheet, Approve, Cancel, Fail };

struct CatalogueEntry {
    float price = 0;
    std::string name;
};

// Holds the text that the completed purchase was reported with, so the verification repeats the
// same order id. The due time is on the clock of RealNow.
struct Verification {
    double due = 0;
    std::string detail;
};

// Shared through the world by the native handlers, the script command and the agent.
struct StoreState {
    bool setUp = false;
    std::vector<std::string> products;
    std::vector<std::string> subscriptions;
    // Unset means not read yet, while an empty map means that reading found nothing; the table is
    // not tried again after that.
    std::optional<std::map<std::string, CatalogueEntry>> catalogue;
    Answer answer = Answer::Sheet;
    engine::Ref<engine::Node> sheet;
    // Has meaning while a sheet is set. It is not cleared with the sheet, because Script passes it
    // to Finish by reference and Finish still needs the id after closing the sheet.
    std::string sheetProduct;
    int orders = 0;
    std::vector<Verification> verifications;
};

StoreState& State() {
    return engine::World::Shared<StoreState>();
}

/// The fields of one line of a sheet, quotes undone.
std::vector<std::string> CsvFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote, and the extra step of the index
            // skips its second half. This test has to come before the one for the closing quote.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // A comma opens the next field even when nothing follows, so a line that ends in a
            // comma has an empty last field.
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

const std::map<std::string, CatalogueEntry>& Catalogue() {
    StoreState& state = State();
    if (state.catalogue) return *state.catalogue;
    // Set before the read, so a missing table is remembered as an empty catalogue and is not
    // looked for at every purchase.
    state.catalogue.emplace();
    const std::optional<std::string> text = engine::Content::Read(kCatalogue);
    if (!text) return *state.catalogue;
    std::size_t start = 0;
    std::vector<std::string> header;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        // The last line may lack its line break.
        if (end == std::string::npos) end = text->size();
        const std::vector<std::string> fields = CsvFields(std::string_view(*text).substr(start, end - start));
        start = end + 1;
        // CsvFields returns at least one field, so the header is filled after the first line and
        // each later line is data.
        if (header.empty()) {
            header = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        // Columns are found by their header, so their order in the table is free. A short line
        // leaves its last columns out, and those read as empty below.
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
        // Also skips blank lines, which have no id.
        if (row["CommodityID"].empty()) continue;
        CatalogueEntry entry{.price = 0, .name = row["Describe"]};
        try {
            // Throws when the text does not begin with a number or is out of range, and the entry
            // is then left out. Text after the number is ignored: "0.99 USD" gives 0.99.
            entry.price = std::stof(row["Price"]);
        } catch (const std::exception&) {
            continue;
        }
        // The first line with an id wins; emplace does not replace it by a later one.
        state.catalogue->emplace(row["CommodityID"], entry);
    }
    return *state.catalogue;
}

// The lists from Setup decide this, not the catalogue. An id that the table does not know can
// still be sold, at a price of 0.
bool IsOnSale(const std::string& productId) {
    const StoreState& state = State();
    return std::ranges::count(state.products, productId) + std::ranges::count(state.subscriptions, productId) > 0;
}

Json Detail(const std::string& productId, std::string_view error) {
    const auto& catalogue = Catalogue();
    const auto entry = catalogue.find(productId);
    const float price = entry == catalogue.end() ? 0.0f : entry->second.price;
    Json detail = {{"error", error}, {"productId", productId}};
    // A refused purchase carries just the error and the id, and it uses up no order number.
    if (error.empty()) {
        StoreState& state = State();
        // The counter is padded to four digits, so the third order ends in "-0003". It starts
        // again with a new state, and the time in front tells such orders apart.
        detail["orderId"] = fmt::format("TEST.{}-{:04}", engine::Time::UnixMilliseconds(), ++state.orders);
        detail["priceCurrencyCode"] = "USD";
        // Formatted from the float, which gives "$ 0.99". The JSON number below is widened to a
        // double and comes out as about 0.99000001, so the two texts can differ.
        detail["priceDisplay"] = fmt::format("$ {}", price);
        detail["price"] = price;
        // An id in both lists counts as a subscription.
        detail["purchaseType"] = std::ranges::count(state.subscriptions, productId) ? 1 : 0;
        detail["valid"] = 1;
    }
    return detail;
}

/// The one answer that each purchase gets, and the verification that follows a completed one.
void Finish(const std::string& productId, Answer answer) {
    // Callers settle on approve, cancel or fail first; Answer::Sheet is not passed in.
    StoreState& state = State();
    if (state.sheet) state.sheet->Destroy();
    state.sheet = nullptr;
    // A cancelled purchase has an event of its own without any detail, while a declined one goes
    // out as a completed purchase with an error.
    if (answer == Answer::Cancel) {
        detail::Record(files::StoreOrders, {{"product", productId}, {"result", "cancelled"}});
        engine::Native::SendMessage(std::string(StoreReceiver), "OnPurchaseCanceledEvent");
        return;
    }
    const Json detail = Detail(productId, answer == Answer::Fail ? "Payment declined" : "");
    // The local variable called detail does not hide the namespace here, because a name before ::
    // is not looked up among variables.
    detail::Record(files::StoreOrders, {{"product", productId},
                                        {"result", answer == Answer::Fail ? "declined" : "bought"},
                                        {"order", detail.value("orderId", "")}});
    engine::Native::SendMessage(std::string(StoreReceiver), "OnPurchaseCompletedEvent", detail.dump());
    // The delay counts from the completion: a purchase finished at 12.0 is due at 13.0 and goes
    // out with the first update from then on.
    if (answer == Answer::Approve)
        state.verifications.push_back({engine::Time::RealNow() + kVerifySeconds, detail.dump()});
}

/// The sheet's buttons, and the clock of the verifications to come.
class StoreAgent : public engine::Component {
public:
    void ShowSheet(const std::string& productId) {
        StoreState& state = State();
        state.sheet = overlay::Show(kSheetTemplate);
        state.sheetProduct = productId;
        const auto& catalogue = Catalogue();
        const auto entry = catalogue.find(productId);
        // An id that the catalogue lacks is shown in place of a name, with a price of 0 below.
        overlay::SetText(state.sheet, "canvas/sheet/product", entry == catalogue.end() ? productId : entry->second.name);
        overlay::SetText(state.sheet, "canvas/sheet/id", productId);
        overlay::SetText(state.sheet, "canvas/sheet/price",
                         fmt::format("$ {}", entry == catalogue.end() ? 0.0f : entry->second.price));
        // The handlers copy the id, because the caller's string may be gone by the time a button
        // is clicked.
        overlay::OnClick(state.sheet, "canvas/sheet/buy", *this, [productId] { Finish(productId, Answer::Approve); });
        overlay::OnClick(state.sheet, "canvas/sheet/cancel", *this, [productId] { Finish(productId, Answer::Cancel); });
        // A click beside the sheet cancels, as the back key does.
        overlay::OnClick(state.sheet, "canvas/backdrop", *this, [productId] { Finish(productId, Answer::Cancel); });
        overlay::BackPresses(state.sheet, "canvas/sheet/cancel");
    }

protected:
    void Update() override {
        auto& pending = State().verifications;
        const double now = engine::Time::RealNow();
        for (auto it = pending.begin(); it != pending.end();) {
            // Entries that are not due yet stay, and the scan goes on past them to the end.
            if (it->due > now) {
                ++it;
                continue;
            }
            engine::Native::SendMessage(std::string(StoreReceiver), "OnVerifyPurchaseCompletedEvent", it->detail);
            it = pending.erase(it);
        }
    }
};
ENGINE_COMPONENT(StoreAgent);

engine::Ref<StoreAgent> Agent() {
    const engine::Ref<engine::Node> node = engine::Node::FindInScene("_StoreAgent");
    return node ? node->GetComponent<StoreAgent>() : nullptr;
}

// Empty pieces are dropped: "a##b" gives a and b. No empty id can therefore be on sale.
std::vector<std::string> Ids(std::string_view section) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= section.size()) {
        std::size_t end = section.find('#', start);
        if (end == std::string_view::npos) end = section.size();
        if (end > start) ids.emplace_back(section.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

void Buy(const std::string& productId) {
    StoreState& state = State();
    // Before Setup has run, each purchase is refused here. The refusal is sent as a completed
    // purchase with an error, so the game still gets an answer.
    if (!state.setUp || !IsOnSale(productId)) {
        engine::Log::Warning("store agent: {} is not for sale", productId);
        const Json detail = Detail(productId, "Item unavailable");
        engine::Native::SendMessage(std::string(StoreReceiver), "OnPurchaseCompletedEvent", detail.dump());
        return;
    }
    // The new request is refused and the open sheet is left as it is, still waiting for its own
    // answer.
    if (state.sheet) {
        const Json detail = Detail(productId, "A purchase is already in progress");
        engine::Native::SendMessage(std::string(StoreReceiver), "OnPurchaseCompletedEvent", detail.dump());
        return;
    }
    if (state.answer != Answer::Sheet) {
        // A standing answer finishes the purchase within this call, without showing a sheet.
        Finish(productId, state.answer);
        return;
    }
    if (const engine::Ref<StoreAgent> agent = Agent()) agent->ShowSheet(productId);
}

std::string Script(const Arguments& arguments) {
    static const std::map<std::string, Answer, std::less<>> kAnswers = {
        {"sheet", Answer::Sheet}, {"approve", Answer::Approve}, {"cancel", Answer::Cancel}, {"fail", Answer::Fail}};
    // A missing argument is treated like an unknown word, and both return the usage text without
    // changing the answer.
    const auto answer = arguments.empty() ? kAnswers.end() : kAnswers.find(arguments[0]);
    if (answer == kAnswers.end()) return "usage: store approve|cancel|fail|sheet";
    StoreState& state = State();
    // Stays in force for later purchases until another command; "sheet" brings the buttons back.
    state.answer = answer->second;
    // A sheet on screen is answered at once, as the tester's tap would.
    if (state.sheet && answer->second != Answer::Sheet) Finish(state.sheetProduct, answer->second);
    return {};
}

}  // namespace store_agent

void InstallStoreAgent() {
    using namespace store_agent;
    engine::Node::Create("_StoreAgent")->AddComponent<StoreAgent>();
    engine::Native::Define(classes::Store, "Setup", [](const Arguments& arguments) {
        // The activity, then "true" and an "@" section of "#"-joined ids for the products and one for subscriptions.
        const std::string setup = arguments.size() > 1 ? arguments[1] : "";
        StoreState& state = State();
        // A repeated Setup replaces both lists instead of adding to them.
        state.products.clear();
        state.subscriptions.clear();
        std::vector<std::string> sections;
        std::size_t start = 0;
        // "true@a#b@c" is cut into "true", "a#b" and "c", so the products are a and b and the
        // subscription is c. The test uses <= so that empty text still yields one section.
        while (start <= setup.size()) {
            std::size_t end = setup.find('@', start);
            if (end == std::string::npos) end = setup.size();
            sections.push_back(setup.substr(start, end - start));
            start = end + 1;
        }
        // A section that is missing leaves its list empty.
        if (sections.size() > 1) state.products = Ids(sections[1]);
        if (sections.size() > 2) state.subscriptions = Ids(sections[2]);
        // Set before the message, so that a purchase made in reply to it is not refused.
        state.setUp = true;
        engine::Native::SendMessage(std::string(StoreReceiver), "OnSetupFinishedEvent", "");
        return std::string();
    });
    engine::Native::Define(classes::Store, "buyProduct", [](const Arguments& arguments) {
        // A call without an argument becomes an empty id, which is not for sale, so it is answered
        // as unavailable.
        Buy(arguments.empty() ? std::string() : arguments[0]);
        return std::string();
    });
    // Goes the same way as buyProduct: the list that holds the id makes it a subscription, not the
    // method called.
    engine::Native::Define(classes::Store, "subProduct", [](const Arguments& arguments) {
        Buy(arguments.empty() ? std::string() : arguments[0]);
        return std::string();
    });
    engine::Native::Define(classes::Script, "store", Script);
}

}  // namespace platform
