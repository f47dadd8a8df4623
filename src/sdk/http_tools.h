#pragma once

#include "engine/net/http.h"
#include "sdk/ossilune_sdk.h"

/// The client's transport, and general HTTP utilities. All text is UTF-8, and every callback runs on the main thread.
namespace sdk::HttpTools {

using Parameters = OrderedMap<std::string, std::string>;
/// Hears the unmasked body of a successful reply, or nothing.
using ReplyHandler = std::function<void(const std::optional<std::string>& body)>;
using TextCompletion = engine::Action<Outcome<std::string>>;

/// Masks or unmasks a body.
std::string Encode(std::string_view data, std::uint8_t mask);
/// Posts a MessagePack body, masked, within the configured time-out. The client must be initialised.
void SendPost(std::string url, std::string_view bytes, ReplyHandler handler);
/// The time-out of every MessagePack request from now on, for the whole exchange.
void SetRequestTimeout(int second);
void LogNetworkFailure(std::string_view reason);

/// A GET with the parameters in its query, or else a POST, as yet without a body. An empty content type means a form.
/// Throws `std::invalid_argument` for an empty URL.
engine::HttpRequest CreateRequest(std::string_view getOrPost, std::string_view url, const engine::HttpHeaders& headers,
                                  const Parameters& parameters, std::string_view contentType);
/// Sends such a request, a POST with its parameters as its body. A reply with an error status is a reply too.
void HttpRequest(std::string_view getOrPost, std::string_view url, const engine::HttpHeaders& headers,
                 const Parameters& parameters, std::string_view contentType, engine::Action<engine::HttpResponse> done);

/// A JSON object for "application/json", in which a value that is itself a JSON object stands bare; otherwise a form.
/// Prints the text, without the user id, to the standard output.
std::string FormatPostParameters(const Parameters& parameters, std::string_view contentType);
std::string FormatGetParametersToUrl(std::string_view url, const Parameters& parameters);
void FormatRequestHeaders(const engine::HttpHeaders& headers, engine::HttpRequest& request);

/// Uploads a file as a multipart form, streamed, and hears the first line of the reply: empty after a failed exchange,
/// absent when the reply has no body. Returns why it could not begin, in which case `done` is not called.
std::optional<std::string> Upload_Request(std::string url, std::string filePath, std::string_view fileName,
                                          std::string_view userId, std::string_view projectId,
                                          std::string_view uploadCode, engine::Action<Text> done);
/// Posts the parameters as JSON and streams the reply's body into a file, which it replaces. A reply with an error
/// status is a reply too.
void Download_Archive(std::string url, const Parameters& param, std::string downloadTo,
                      engine::Action<engine::HttpResponse> done);

/// These two fail on an error status.
void HttpGet(std::string_view url, TextCompletion done);
void ALHttpGet(std::string_view url, std::string_view postVars, TextCompletion done);
/// These two send JSON, and give the body of any reply, also of one with an error status.
void HttpPost(std::string_view url, std::string_view postDataStr, TextCompletion done);
void ALHttpRequest(std::string_view url, std::string_view verb, std::string_view postDataStr, TextCompletion done);

}  // namespace sdk::HttpTools
