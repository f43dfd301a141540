#include "vornik/CustomToast.h"

#include <algorithm>

namespace vornik {

namespace {

constexpr float kAverageWidthPerLetter = 22.0F;
constexpr std::size_t kShortMessage = 10;

// Characters as UTF-16 counts them: one per code point, two for those beyond the BMP.
std::size_t Utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0U) != 0x80U) {
            units += byte >= 0xF0U ? 2 : 1;
        }
    }
    return units;
}

}  // namespace

CustomToast* CustomToast::instance_ = nullptr;

CustomToast::~CustomToast() {
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void CustomToast::Awake() { instance_ = this; }

void CustomToast::Start() { averagewidthPerLetter = kAverageWidthPerLetter; }

void CustomToast::OnDestroy() {
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

float CustomToast::DurationOf(ToastTime toastTime) {
    switch (toastTime) {
        case ToastTime::SHORT: return 2.0F;
        case ToastTime::MEDIUM: return 3.5F;
        case ToastTime::LONG: break;
    }
    return 6.0F;
}

float CustomToast::WidthFor(std::size_t characters) const {
    const float width = characters < kShortMessage ? kMinWidth : averagewidthPerLetter * static_cast<float>(characters);
    return std::min(width, kMaxWidth);
}

void CustomToast::ShowToast(const std::string& message, ToastTime toastTime) {
    if (toastContent != nullptr) {
        toastContent->size = {WidthFor(Utf16Length(message)), kHeight};
    }
    if (MessageText != nullptr) {
        MessageText->text = message;
    }
    if (content != nullptr) {
        content->SetActive(true);
    }
    StopRoutine(hideRoutine_);
    hideRoutine_ = StartRoutine(HideToast(DurationOf(toastTime)));
}

engine::Routine CustomToast::HideToast(float duration) {
    co_await engine::WaitForSecondsRealtime{duration};
    if (MessageText != nullptr) {
        MessageText->text.clear();
    }
    if (content != nullptr) {
        content->SetActive(false);
    }
}

}  // namespace vornik
