#include "game/ui/AppUpdate.h"

#include "engine/Application.h"
#include "engine/Settings.h"
#include "game/model/Model.h"
#include "game/storage/PreferenceManager.h"

namespace game {

namespace {
// Shown when the record brings no message but the player needs the link to the store.
constexpr const char* kStoreLinkText = "Get the new version from the store.";
}  // namespace

std::string AppUpdate::StorePageUrl() {
    return engine::Settings::GetString("storePagePrefix") + engine::Settings::GetString("packageIdentifier");
}

void AppUpdate::Show(const AppUpdateData& appUpdateData) {
    SetShown(true);
    if (title != nullptr) {
        title->text = appUpdateData.title;
    }
    if (message != nullptr) {
        message->text = appUpdateData.message;
        message->links.clear();
    }
    if (upateNow != nullptr) {
        upateNow->interactable = true;
    }
    if (appUpdateData.isForceUpdate) {
        BlockUpdateButton();
        return;
    }
    if (PreferenceManager::isOfflinePlay()) {
        return;
    }
    BlockUpdateButton();
}

void AppUpdate::BlockUpdateButton() {
    if (upateNow != nullptr) {
        upateNow->interactable = false;
    }
    if (skipNow != nullptr) {
        skipNow->gameObject().SetActive(false);
    }
    // With the button off, the message is the way to the store: the whole text is the link.
    if (message != nullptr) {
        if (message->text.empty()) {
            message->text = kStoreLinkText;
        }
        message->links = {{0, message->text.size(), StorePageUrl()}};
    }
}

void AppUpdate::Dismiss() { SetShown(false); }

void AppUpdate::OnUpdateNow() { engine::Application::OpenURL(StorePageUrl()); }

void AppUpdate::OnSkip() { Dismiss(); }

}  // namespace game
