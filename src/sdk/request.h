/*
 * Turns a chain of checks and one Send into an HTTP POST of MessagePack values, and the reply back
 * into a typed record. The constructor captures the record type in the stored handler, so the
 * class itself needs no type parameter. Checks belong before Send, which asks Begin for the
 * configuration, writes the values and moves the handler away; a request is therefore sent once. A
 * refusal and a reply that cannot be decoded reach the caller alike, as an absent record.
 */
#pragma once

#include "engine/scene/component.h"
#include "sdk/http_tools.h"
#include "sdk/ossilune_sdk.h"

namespace sdk {

// In a body, these stand for values of the configuration, which is read only once the checks have passed.

inline constexpr auto kProject = &SdkConfig::projectId;
inline constexpr auto kVersion = &SdkConfig::version;
inline constexpr auto kPlatform = &SdkConfig::platformId;
inline constexpr auto kChannel = &SdkConfig::channelId;
inline constexpr auto kUserCategory = &SdkConfig::userCategory;
inline constexpr auto kOrigin = &SdkConfig::origin;
inline constexpr auto kCampaign = &SdkConfig::campaign;
inline constexpr auto kLanguage = &SdkConfig::language;
inline constexpr auto kLowerCaseLanguage = [](const SdkConfig& config) { return engine::ToLower(config.language); };
inline constexpr auto kCountry = [](const SdkConfig& config) { return engine::ToUpper(config.country); };

/// The envelope of every MessagePack operation. The first check that fails logs its line; after it nothing is sent.
class Request {
public:
    template <class Record>
    Request(std::string_view path, std::string_view name, Completion<Record> done)
        : path(path),
          name(name),
          complete([done](const std::optional<std::string>& body) { done(Decode<Record>(body)); }) {}

    /// Without a `complaint` the refusal is silent.
    Request& Require(bool holds, std::string_view complaint = {});
    Request& Filled(std::initializer_list<std::string_view> texts, std::string_view what);
    Request& Filled(std::string_view text, std::string_view what) { return Filled({text}, what); }

    template <class Params>
    Request& Given(const std::optional<Params>& params, std::string_view what) {
        return params ? *this : Require(false, std::string(what) + " could not to be null");
    }

    // The values are written in argument order, so the order at the call is the order on the wire.
    void Send(const auto&... values) {
        const std::shared_ptr<const SdkConfig> config = Begin();
        // A refused request still completes, before Send returns, so the caller is not left
        // waiting for an answer.
        if (!config) return complete(std::nullopt);
        Writer write;
        (Put(write, values, *config), ...);
        HttpTools::SendPost(config->requestUrl + std::string(path), write.bytes, std::move(complete));
    }

private:
    template <class T>
    static void Put(Writer& write, const T& value, const SdkConfig& config) {
        // A pointer to a configuration member and a lambda that takes the configuration both pass
        // this test and are resolved here.
        if constexpr (std::is_invocable_v<T, const SdkConfig&>) {
            write(std::invoke(value, config));
        } else if constexpr (requires { value.has_value(); }) {
            // The optional is not tested here: an earlier check must have shown that it holds a
            // value.
            write(*value);
        } else {
            write(value);
        }
    }

    template <class Record>
    static std::optional<Record> Decode(const std::optional<std::string>& body) {
        if (!body) return std::nullopt;
        OssiluneSdk::Log("### " + engine::detail::ShortTypeName(typeid(Record)) + " Deserialize");
        try {
            return Deserialize<Record>(*body);
        } catch (const DecodeError& error) {
            // Only a DecodeError becomes an absent record; another exception passes on to whoever
            // called the handler.
            HttpTools::LogNetworkFailure(error.what());
            return std::nullopt;
        }
    }

    /// Null when the request is not to be sent.
    std::shared_ptr<const SdkConfig> Begin() const;

    // Both views are still read in Send, so the texts behind them must live until then, as
    // literals do.
    std::string_view path;
    std::string_view name;
    HttpTools::ReplyHandler complete;
    bool refused = false;
};

}  // namespace sdk
