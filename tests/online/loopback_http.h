#pragma once

#include <httplib.h>

#include <string>
#include <thread>

#include <fmt/format.h>

/// An HTTP server on 127.0.0.1 that a test fills with handlers, then starts, and stops before it ends.
struct LoopbackHttp {
    void Listen() {
        port = http.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { http.listen_after_bind(); });
    }
    void Stop() {
        http.stop();
        if (serving.joinable()) serving.join();
    }
    std::string Url() const { return fmt::format("http://127.0.0.1:{}", port); }

    httplib::Server http;
    int port = 0;
    std::thread serving;
};
