// blockpuzzle-server: the game's backend for development and tests.
//   blockpuzzle-server [--config FILE] [--host ADDRESS] [--port N] [--db FILE]
#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "server/BackendServer.h"
#include "server/ServerConfig.h"

namespace {

constexpr const char* kUsage =
    "usage: blockpuzzle-server [--config FILE] [--host ADDRESS] [--port N] [--db FILE]\n"
    "  --config FILE   the configuration record to hand out (default: server/GameData.json)\n"
    "  --host ADDRESS  the address to listen on (default: 127.0.0.1)\n"
    "  --port N        the port to listen on, 1 to 65535 (default: 8765)\n"
    "  --db FILE       the SQLite file of the devices' best scores (default: backend.sqlite)\n";

server::BackendServer* gServer = nullptr;

void OnSignal(int /*signal*/) {
    if (gServer != nullptr) {
        gServer->Stop();
    }
}

bool ParsePort(std::string_view text, int& port) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > 65535) {
        return false;
    }
    port = value;
    return true;
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "blockpuzzle-server: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerConfig config;
    std::string configFile = BP_SERVER_DEFAULT_CONFIG;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            return Usage("missing value after " + std::string(flag));
        }
        const std::string value = argv[++i];
        if (flag == "--config") {
            configFile = value;
        } else if (flag == "--host") {
            config.host = value;
        } else if (flag == "--port") {
            if (!ParsePort(value, config.port)) {
                return Usage("bad port: " + value);
            }
        } else if (flag == "--db") {
            config.database = value;
        } else {
            return Usage("unknown option " + std::string(flag));
        }
    }
    std::string error;
    auto record = server::ServerConfig::LoadRecord(configFile, &error);
    if (!record) {
        std::fprintf(stderr, "blockpuzzle-server: %s\n", error.c_str());
        return 1;
    }
    auto store = server::ScoreStore::Open(config.database, &error);
    if (!store) {
        std::fprintf(stderr, "blockpuzzle-server: %s\n", error.c_str());
        return 1;
    }
    const server::BackendProtocol protocol(std::move(*record), *store);
    server::BackendServer backend(protocol);
    gServer = &backend;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("blockpuzzle-server: serving http://%s:%d/\n", config.host.c_str(), config.port);
    std::fflush(stdout);
    if (!backend.Run(config.host, config.port)) {
        std::fprintf(stderr, "blockpuzzle-server: cannot listen on %s:%d\n", config.host.c_str(), config.port);
        return 1;
    }
    return 0;
}
