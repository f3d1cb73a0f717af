// PhysicWorld_G: the list of registered bodies.
#include "Game/Physics/PhysicWorld_G.h"

#include "Game/Physics/PhysicObj_G.h"

PhysicWorld_G::~PhysicWorld_G() {
    for (u32 i = 0; i < Objects.GetSize(); ++i)
        if (Objects[i] && Objects[i]->World == this) Objects[i]->World = nullptr;
    Objects.Flush();
}

void PhysicWorld_G::AddPWObj(PhysicObj_G* body) {
    if (!body) return;
    for (u32 i = 0; i < Objects.GetSize(); ++i)
        if (Objects[i] == body) return;
    if (body->World && body->World != this) body->World->RemovePWObj(body);
    // Newest first: the step visits the bodies from the most recently registered.
    const u32 n = Objects.GetSize();
    if (!Objects.SetSize(n + 1, true)) return;
    for (u32 j = n; j > 0; --j) Objects[j] = Objects[j - 1];
    Objects[0] = body;
    body->World = this;
}

void PhysicWorld_G::RemovePWObj(PhysicObj_G* body) {
    const u32 n = Objects.GetSize();
    for (u32 i = 0; i < n; ++i) {
        if (Objects[i] != body) continue;
        for (u32 j = i + 1; j < n; ++j) Objects[j - 1] = Objects[j];
        Objects.SetSize(n - 1, true);
        break;
    }
    if (body && body->World == this) body->World = nullptr;
}
