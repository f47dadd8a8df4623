// Transactions for payments that go through the server. Nothing pays on this machine, so a transaction waits until it
// expires; the game's own purchases go through the store agent instead.

#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

// The numbers are stored and sent to the client as they are. In this code a transaction starts at
// kWaitingPay and can only move on to kExpired.
enum TransactionStatus { kWaitingPay = 2, kExpired = 5 };
constexpr std::int64_t kPayWithinMilliseconds = 15 * 60 * 1000;
// Counted in bytes, unlike the limits on team texts, which count UTF-16 units.
constexpr std::size_t kLongestProduct = 200;
constexpr std::size_t kMostQueried = 100;

// The fields stand in the order in which FindTransaction selects and fills them.
struct TransactionRow {
    std::string id, product;
    std::int64_t payType = 0, status = 0, created = 0;
};

/// The player's own transaction, its waiting run out when it is overdue.
std::optional<TransactionRow> FindTransaction(Context& context, std::string_view userId, std::string_view id) {
    // Nothing expires by itself; a transaction runs out when it is next looked up. Created at
    // 1,000,000, it is overdue from 1,900,000 on, the expireTime that CreateTransaction announced.
    // The test of the status makes repeated lookups harmless.
    context.db.Run("UPDATE transactions SET status = ? WHERE id = ? AND status = ? AND created <= ?",
                   {std::int64_t{kExpired}, id, std::int64_t{kWaitingPay}, context.now - kPayWithinMilliseconds});
    // Read after the update, so the status is current. Another player's transaction is not found,
    // just like an unknown id.
    Statement row = context.db.Query(
        "SELECT id, product, pay_type, status, created FROM transactions WHERE id = ? AND user_id = ?", {id, userId});
    if (!row.Step()) return std::nullopt;
    return TransactionRow{row.Text(0), row.Text(1), row.Int(2), row.Int(3), row.Int(4)};
}

Reply CreateTransaction(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string product = context.in.Text();
    const int payType = context.in.Int32();
    const UserRow user = RequireProjectUser(context, project, userId);
    if (product.empty() || product.size() > kLongestProduct) throw Refusal{Code::kBadRequest};
    const std::string id = NewId();
    context.db.Run("INSERT INTO transactions(id, user_id, product, pay_type, status, created) VALUES(?, ?, ?, ?, ?, ?)",
                   {id, user.id, product, std::int64_t{payType}, std::int64_t{kWaitingPay}, context.now});
    Reply reply(Code::kOk);
    // Built from the values just inserted. expireTime is not stored, so it must be computed with
    // the same constant that FindTransaction uses.
    reply.Add().Text(RecordText({{"id", id},
                                 {"productId", product},
                                 {"payType", payType},
                                 {"status", kWaitingPay},
                                 {"createTime", context.now},
                                 {"expireTime", context.now + kPayWithinMilliseconds}}));
    return reply;
}

Reply QueryTransaction(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string id = context.in.Text();
    const UserRow user = RequireProjectUser(context, project, userId);
    const std::optional<TransactionRow> transaction = FindTransaction(context, user.id, id);
    // An expired transaction is still found, since running out changes its status and keeps its
    // row.
    if (!transaction) throw Refusal{Code::kNoSuchRecord};
    Reply reply(Code::kOk);
    reply.Add().Text(transaction->id);
    reply.Add().Text(transaction->product);
    return reply;
}

Reply QueryTransactions(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::vector<std::string> ids = context.in.Texts();
    const UserRow user = RequireProjectUser(context, project, userId);
    // Checked before the loop because each id costs an update and a query.
    if (ids.size() > kMostQueried) throw Refusal{Code::kBadRequest};
    std::vector<TransactionRow> found;
    // Ids that are not found are left out instead of failing the request, so the reply can be
    // shorter than the list asked for. Each entry therefore carries its own id.
    for (const std::string& id : ids)
        if (std::optional<TransactionRow> transaction = FindTransaction(context, user.id, id))
            found.push_back(std::move(*transaction));
    Reply reply(Code::kOk);
    Packer& list = reply.Add().Array(found.size());
    for (const TransactionRow& transaction : found)
        list.Array(3).Text(transaction.id).Text(transaction.product).Int32(static_cast<std::int32_t>(transaction.status));
    return reply;
}

}  // namespace

// Even the two queries may write, when a transaction has run out, so none of these belongs in the
// list of OnlyReads.
void AddTransactionOperations(OperationTable& table) {
    table.emplace("v1/createTransaction", &CreateTransaction);
    table.emplace("v1/queryTransaction", &QueryTransaction);
    table.emplace("v1/queryMultiTransaction", &QueryTransactions);
}

}  // namespace server
