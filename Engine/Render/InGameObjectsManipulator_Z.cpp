// InGameObjectsManipulator_Z: the turning of a HUD object's root with the shared angle.
#include "Engine/Render/InGameObjectsManipulator_Z.h"

#include <cmath>

#include "Engine/Core/Quat.h"
#include "Engine/Render/InGameObjects_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace {
constexpr f32 TwoPi = 6.28318531f;
}  // namespace

f32& InGameObjectsManipulator_Z::SharedAngle() {
    static f32 angle = 0.0f;
    return angle;
}

void InGameObjectsManipulator_Z::Update(f32 dt) {
    InGameObjects_Z* target = Target;
    Node_Z* root = target ? static_cast<Node_Z*>(target->GetRoot()) : nullptr;
    if (!root) return;
    f32& angle = SharedAngle();
    // The quaternion takes half the angle: a quarter turn (1.5708) gives about (0.707, 0, 0.707,
    // 0). It is set before the angle advances, so this frame shows the previous update's result.
    root->SetRotation(Quat(std::cos(angle * 0.5f), 0.0f, std::sin(angle * 0.5f), 0.0f));
    root->Changed();
    angle += TwoPi * dt / 6.0f;
    // One subtraction is enough while dt stays within 6 seconds.
    if (angle > TwoPi) angle -= TwoPi;
}
