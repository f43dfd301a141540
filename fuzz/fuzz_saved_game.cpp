// The saved game record: refused with a message, or read and written back to the same record.
#include <string>

#include "engine/JsonRecord.h"
#include "fuzz/FuzzInput.h"
#include "game/model/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto saved = engine::ParseRecord<game::GameProgressData>(fuzz::AsText(data, size), &error);
    fuzz::Require(saved.has_value() || !error.empty());
    if (saved) {
        // What the game writes it must read back.
        const std::string written = engine::WriteRecord(*saved);
        const auto again = engine::ParseRecord<game::GameProgressData>(written, &error);
        fuzz::Require(again.has_value() && engine::WriteRecord(*again) == written);
    }
    return 0;
}
