// One HTTP(S) GET that blocks its caller until it ends or times out (setting
// "utilityRequestTimeoutMs", 10 s by default). Redirects are followed, certificates are
// verified and only http and https are spoken. At most `maxBodyBytes` of the body are kept;
// the transfer stops there.
#pragma once

#include <cstddef>
#include <string>

namespace vornik {

struct BlockingGetResult {
    bool answered = false;  // a response arrived (whatever its status)
    long status = 0;        // the final status after redirects
    std::string body;       // its first maxBodyBytes bytes
};

class BlockingGet {
public:
    BlockingGet() = delete;

    static BlockingGetResult Fetch(const std::string& url, std::size_t maxBodyBytes);
};

}  // namespace vornik
