// SystemDatas_Z: the built-in resources (made in a fixed order), marking and trimming.
#include "Engine/Scene/SystemDatas_Z.h"

#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

// Builds the built-in materials, textures and lights as class-manager resources, then configures
// them through their handles. The constructor creates the material and texture handles before it
// sets any of them up, because the materials are attached to textures and to each other there; the
// two lights follow at the end. Each setup step is guarded, so one resource that could not be made
// does not stop the others. Marking later hands the same handles, plus the registered lists, to
// the class manager so that they stay alive.
constexpr u16 BITMAP_BUILTIN_FLAG = 0x8;

// The class name decides what gets built, so it must agree with the typed handle member that
// receives the result.
BaseObject_ZHdl Make(const char* className, const char* name) {
    return gGlobals.ClassMgr->NewResource(Name_Z(className), Name_Z(name));
}

// A 16-bit texture of w x h pixels, every data byte set to `fill`, drawn opaque.
void MakeTexture(const Bitmap_ZHdl& h, s32 w, s32 hgt, u8 fill) {
    Bitmap_Z* b = h;
    if (!b) return;
    b->InitBmap(w, hgt, BM_RGB5A3, nullptr, nullptr);
    b->EnableFlag(BITMAP_BUILTIN_FLAG);
    // With 0xFF each 16-bit pixel becomes 0xFFFF, which RGB5A3 reads as opaque white: top bit set,
    // then three 5-bit channels at 31. A fill of 0 skips the write and leaves the pixels as
    // InitBmap left them.
    if (fill && b->GetDatas()) std::memset(b->GetDatas(), fill, b->GetDataSize());
    b->SetTransp(0);
}

void MakeLight(const LightData_ZHdl& h, f32 ambient) {
    LightData_Z* l = h;
    if (!l) return;
    // The colour is black for both lights made here, so the ambient level is what tells them
    // apart: 0.0 for DefaultLight, 0.3 for SubDefaultLight.
    l->SetColor(Vec3f(0.0f, 0.0f, 0.0f));
    l->SetAmbiant(Vec3f(ambient, ambient, ambient));
    l->SetDir(VEC3F_FRONT);
}

}  // namespace

SystemDatas_Z::SystemDatas_Z() {
    if (!gGlobals.ClassMgr) return;
    DefaultMaterialAnim = Make("MaterialAnim_Z", "DefaultMaterialAnim");
    DefaultMaterial = Make("Material_Z", "DefaultMaterial");
    BloomMaterial = Make("Material_Z", "BloomMaterial");
    StencilMaterial = Make("Material_Z", "StencilMaterial");
    SonarMaterial = Make("Material_Z", "SonarMaterial");
    RadialMBlurMaterial = Make("Material_Z", "RadialMBlurMaterial");
    FlashMaterial = Make("Material_Z", "FlashMaterial");
    BlackMaterial = Make("Material_Z", "BlackMaterial");
    WhiteTexture = Make("Bitmap_Z", "WhiteTexture");
    BlackTexture = Make("Bitmap_Z", "BlackTexture");
    BloomTexture = Make("Bitmap_Z", "BloomTexture");
    OverdrawMaterial = Make("Material_Z", "OverdrawMaterial");

    MakeTexture(WhiteTexture, 64, 64, 0xFF);
    if (MaterialAnim_Z* anim = DefaultMaterialAnim) anim->SetMaterial(DefaultMaterial);
    if (Material_Z* m = DefaultMaterial) m->SetBitmap(WhiteTexture, 0);
    // Registered only after the chain animation, material, white texture is linked up, so the
    // manager receives a finished animation. IsValid leaves out one that could not be created.
    if (gGlobals.MaterialMgr && DefaultMaterialAnim.IsValid()) gGlobals.MaterialMgr->AddMaterialAnim(DefaultMaterialAnim);

    MakeTexture(BlackTexture, 64, 64, 0);
    if (Material_Z* m = BlackMaterial) m->SetBitmap(BlackTexture, 0);

    MakeTexture(BloomTexture, 32, 32, 0xFF);

    if (Material_Z* m = StencilMaterial) {
        m->SetCode(16);
        m->EnableRenderFlag(MAT_ADD_SRCALPHA);
    }
    if (Material_Z* m = BloomMaterial) {
        m->SetCode(12);
        m->SetDiffuse(Vec3f(0.35f, 0.35f, 0.35f));
        m->SetOpacity(1.0f);
    }
    if (Material_Z* m = SonarMaterial) {
        m->SetCode(15);
        // Shares the 32 x 32 BloomTexture filled above, so a change to that texture also shows in
        // this material.
        m->SetBitmap(BloomTexture, 0);
        m->SetDiffuse(Vec3f(0.5f, 0.5f, 0.5f));
        m->SetEmissive(Vec3f(0.75f, 0.75f, 1.0f));
        m->GetParams() = Vec4f(96.0f, 80.0f, 50.0f, 30.0f);
    }
    if (Material_Z* m = RadialMBlurMaterial) {
        m->SetDiffuse(Vec3f(0.5f, 0.5f, 0.5f));
        m->SetEmissive(Vec3f(1.0f, 0.75f, 0.75f));
        m->GetParams() = Vec4f(64.0f, 64.0f, 64.0f, 64.0f);
    }
    if (Material_Z* m = OverdrawMaterial) {
        m->SetBitmap(WhiteTexture, 0);
        m->SetDiffuse(Vec3f(0.0f, 0.0f, 0.0f));
        m->SetEmissive(Vec3f(0.05f, 0.0f, 0.05f));
        m->EnableRenderFlag(0x1020);
        m->Changed();
    }

    DefaultLightData = Make("LightData_Z", "DefaultLight");
    SubDefaultLight = Make("LightData_Z", "SubDefaultLight");
    MakeLight(DefaultLightData, 0.0f);
    MakeLight(SubDefaultLight, 0.3f);
}

void SystemDatas_Z::MarkHandles() {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return;
    // Both object libraries have the same array type, so one loop over their addresses serves the
    // two; the other lists hold different handle types and need their own loops.
    for (const auto* list : {&ExtGameObjs, &GameObjs})
        for (int i = 0; i < list->GetSize(); ++i) registry->MarkHandles((*list)[i]);
    for (int i = 0; i < MaterialObjs.GetSize(); ++i) registry->MarkHandles(MaterialObjs[i]);
    for (int i = 0; i < Fonts.GetSize(); ++i) registry->MarkHandles(Fonts[i]);
    for (int i = 0; i < SysRtcs.GetSize(); ++i) registry->MarkHandles(SysRtcs[i]);
    // A null or stale handle marks nothing.
    const BaseObject_ZHdl builtIns[] = {ShadowMaterial, BloomMaterial, StencilMaterial, OverdrawMaterial,
                                        OverrideMaterial, FlashMaterial, SonarMaterial, RadialMBlurMaterial,
                                        DefaultMaterial, DefaultMaterialAnim, WhiteTexture, BlackTexture,
                                        BloomTexture, DefaultLightData, SubDefaultLight, BlackMaterial};
    // A built-in added to the class needs an entry in this table too, or nothing here keeps it
    // alive. ShadowMaterial and OverrideMaterial are listed although the constructor does not make
    // them.
    for (const BaseObject_ZHdl& h : builtIns) registry->MarkHandles(h);
}

// Fonts and SysRtcs are left as they are.
void SystemDatas_Z::Minimize() {
    ExtGameObjs.Minimize();
    GameObjs.Minimize();
    MaterialObjs.Minimize();
}
