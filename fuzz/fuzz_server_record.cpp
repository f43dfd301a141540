// The configuration record file the backend server hands out: refused with a reason, or an
// object whose parts are objects.
#include <string>

#include "fuzz/FuzzInput.h"
#include "server/ServerConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto record = server::ServerConfig::ParseRecord(fuzz::AsText(data, size), &error);
    fuzz::Require(record.has_value() != !error.empty());
    if (record) {
        fuzz::Require(record->is_object());
        for (const char* part : {"requestStatus", "userData", "adsSettings", "appUpdateData"}) {
            fuzz::Require(!record->contains(part) || record->at(part).is_object());
        }
    }
    return 0;
}
