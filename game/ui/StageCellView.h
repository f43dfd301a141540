// One cell of the level list: its images and texts, without behaviour of its own.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace game {

class StageCellView : public engine::Component {
public:
    engine::GameObject* content = nullptr;
    engine::UIImage* outerImage = nullptr;
    engine::UIImage* starImage = nullptr;
    engine::UIText* titleText = nullptr;
    engine::UIText* descriptionText = nullptr;
    engine::UIText* levelText = nullptr;
};

}  // namespace game
