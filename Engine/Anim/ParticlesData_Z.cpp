// The particle instance data's generic draw and element records.
#include "Engine/Anim/ParticlesData_Z.h"

#include "Engine/Anim/Particles_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/DrawFade_Z.h"

void ParticlesData_Z::Draw(DrawInfo_Z& di) { ComputeDrawAlpha(di, this, 0.0f, 0.0f, di.ParticlesFadeDist); }

void ParticlesData_Z::CloneEle(const DynArray_Z<ParticlesEle_Z, 1, 1, 1, 4>& elements, const Sphere_Z&) {
    Elements.SetSize(elements.GetSize(), false);
    for (s32 i = 0; i < Elements.GetSize(); ++i) Elements[i] = ParticlesDataEle_Z{};
}
