// A backend reply as the game reads it: the configuration record of "appData" and the
// record of "appVisit". Either nothing, or a record that writes out and reads back the same.
#include <string>

#include "engine/JsonRecord.h"
#include "fuzz/FuzzInput.h"
#include "game/model/Model.h"

namespace {
template <class T>
void ReadsBackTheSame(const std::optional<T>& record) {
    if (record) {
        const std::string written = engine::WriteRecord(*record);
        const std::optional<T> again = T::Parse(written);
        fuzz::Require(again.has_value() && engine::WriteRecord(*again) == written);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    ReadsBackTheSame(game::GameData::Parse(text));
    ReadsBackTheSame(game::RequestResult::Parse(text));
    return 0;
}
