#include "sdk/http_tools.h"

#include <nlohmann/json.hpp>

#include "sdk/client.h"

namespace sdk::HttpTools {
namespace {

using engine::HttpResponse;
using engine::ToLower;

constexpr int kJsonPostTimeoutMilliseconds = 600'000;
constexpr int kLongestTimeOutSeconds = std::numeric_limits<int>::max() / 1000;

std::string UrlEncoded(std::string_view text) {
    std::string encoded;
    for (const char letter : text) {
        const auto byte = static_cast<unsigned char>(letter);
        if (byte < 0x80 && (std::isalnum(byte) || std::string_view("-_.!*()").find(letter) != text.npos)) {
            encoded += letter;
        } else {
            encoded += letter == ' ' ? "+" : fmt::format("%{:02x}", byte);
        }
    }
    return encoded;
}

std::string JsonString(const std::string& text) {
    return nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string Joined(const Parameters& parameters, std::string_view separator, const auto& format) {
    std::string text;
    for (const auto& [key, value] : parameters) text.append(text.empty() ? "" : separator).append(format(key, value));
    return text;
}

std::string PostText(const Parameters& parameters, std::string_view contentType) {
    std::string type = ToLower(contentType);
    std::erase_if(type, [](unsigned char letter) { return std::isspace(letter); });
    if (type != "application/json") {
        return Joined(parameters, "&",
                      [](const auto& key, const auto& value) { return UrlEncoded(key) + "=" + UrlEncoded(value); });
    }
    const auto member = [](const std::string& key, const std::string& value) {
        const bool isObject = value.starts_with('{') && nlohmann::ordered_json::accept(value);
        return JsonString(key) + ":" + (isObject ? value : JsonString(value));
    };
    return "{" + Joined(parameters, ",", member) + "}";
}

void SendJson(engine::HttpRequest request, bool errorStatusFails, TextCompletion done) {
    request.headers["Content-Type"] = "application/json; charset=UTF-8";
    request.headers["Accept"] = "application/json; charset=UTF-8";
    Client::Current().http.Send(std::move(request), engine::Action<HttpResponse>::Unowned([=](HttpResponse response) {
                                    if (!response.Arrived()) return done({.error = response.failure});
                                    if (errorStatusFails && !response.Succeeded())
                                        return done({.error = fmt::format("status {}", response.status)});
                                    done({std::move(response.body)});
                                }));
}

}  // namespace

std::string Encode(std::string_view data, std::uint8_t mask) {
    std::string masked(data);
    for (char& byte : masked) byte = static_cast<char>(byte ^ mask);
    return masked;
}

void SendPost(std::string url, std::string_view bytes, ReplyHandler handler) {
    const auto config = OssiluneSdk::GetSDKConfig();
    const std::uint8_t mask = config->bodyMask;
    SetRequestTimeout(config->requestTimeOutSecond > 0 ? config->requestTimeOutSecond
                                                       : SdkConfig::kUsualTimeOutSeconds);
    const int seconds = Client::Current().requestTimeoutSeconds;
    const auto unmask = [mask, handler = std::move(handler)](HttpResponse response) {
        if (!response.Arrived()) LogNetworkFailure(response.failure);
        handler(response.Succeeded() ? std::optional(Encode(response.body, mask)) : std::nullopt);
    };
    Client::Current().http.Send({.method = "POST",
                                 .url = std::move(url),
                                 .headers = {{"Content-Type", "application/x-msgpack"}},
                                 .body = Encode(bytes, mask),
                                 .timeoutMilliseconds = seconds * 1000},
                                engine::Action<HttpResponse>::Unowned(unmask));
}

void SetRequestTimeout(int second) {
    Client::Current().requestTimeoutSeconds = std::clamp(second, 1, kLongestTimeOutSeconds);
}

void LogNetworkFailure(std::string_view reason) {
    OssiluneSdk::Log(fmt::format("### Network is disable:{}", reason));
}

engine::HttpRequest CreateRequest(std::string_view getOrPost, std::string_view url, const engine::HttpHeaders& headers,
                                  const Parameters& parameters, std::string_view contentType) {
    if (url.empty()) throw std::invalid_argument("url");
    const bool isGet = getOrPost == "GET";
    engine::HttpRequest request{
        .method = isGet ? "GET" : "POST",
        .url = isGet && !parameters.empty() ? FormatGetParametersToUrl(url, parameters) : std::string(url),
        .http10 = ToLower(url).starts_with("https"),
    };
    request.headers["Content-Type"] =
        contentType.empty() ? "application/x-www-form-urlencoded;charset=UTF-8" : contentType;
    FormatRequestHeaders(headers, request);
    return request;
}

void HttpRequest(std::string_view getOrPost, std::string_view url, const engine::HttpHeaders& headers,
                 const Parameters& parameters, std::string_view contentType, engine::Action<HttpResponse> done) {
    engine::HttpRequest request = CreateRequest(getOrPost, url, headers, parameters, contentType);
    if (getOrPost == "POST" && !parameters.empty()) request.body = FormatPostParameters(parameters, contentType);
    Client::Current().http.Send(std::move(request), std::move(done));
}

std::string FormatPostParameters(const Parameters& parameters, std::string_view contentType) {
    // The user id is the only credential there is.
    Parameters shown = parameters;
    for (auto& [key, value] : shown)
        if (ToLower(key + value).find("userid") != std::string::npos) value = "***";
    fmt::print("### sendContext:{}\n", PostText(shown, contentType));
    return PostText(parameters, contentType);
}

std::string FormatGetParametersToUrl(std::string_view url, const Parameters& parameters) {
    const bool hasQuery = url.find('?') != url.npos;
    const bool needsAnd = hasQuery && !url.ends_with('?') && !url.ends_with('&') && !parameters.empty();
    return std::string(url) + (needsAnd ? "&" : hasQuery ? "" : "?") + PostText(parameters, "");
}

void FormatRequestHeaders(const engine::HttpHeaders& headers, engine::HttpRequest& request) {
    for (const auto& [name, value] : headers) {
        if (ToLower(name) == "connection") {
            request.keepAlive = false;
        } else {
            request.headers[ToLower(name) == "content-type" ? "Content-Type" : name] = value;
        }
    }
}

void HttpGet(std::string_view url, TextCompletion done) {
    SendJson({.url = std::string(url)}, true, std::move(done));
}

void ALHttpGet(std::string_view url, std::string_view postVars, TextCompletion done) {
    HttpGet(fmt::format("{}?{}", url, postVars), std::move(done));
}

void HttpPost(std::string_view url, std::string_view postDataStr, TextCompletion done) {
    ALHttpRequest(url, "POST", postDataStr, std::move(done));
}

void ALHttpRequest(std::string_view url, std::string_view verb, std::string_view postDataStr, TextCompletion done) {
    SendJson({.method = std::string(verb),
              .url = std::string(url),
              .body = std::string(postDataStr),
              .timeoutMilliseconds = kJsonPostTimeoutMilliseconds},
             false, std::move(done));
}

}  // namespace sdk::HttpTools
