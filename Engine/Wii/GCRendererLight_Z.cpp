// The console renderer's lighting of one draw: the directional light and ambient colour of the drawn
// node, its light map, up to three omni lights and the viewport's linear fog.
//
// The lit render contexts light colour channel 1 (GX_COLOR1A1) from its registers: the material
// colour (SetMaterial, times the light colour factor set here), the ambient colour and the lights
// of the mask GX_LIGHT0 | OmniMask, with the spot attenuation function. The directional light is a
// point light 1,000 units away along the light's direction with no attenuation at all; the omni
// lights carry their own distance (and, for spots, angle) attenuation.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"

namespace {

constexpr f32 kRadToDeg = 180.0f / 3.14159265358979f;
// What the graphics library's spot cut-off accepts, in degrees.
constexpr f32 kMaxCutOff = 90.0f;

// A unit vector along v, or fallback for a zero (or non-finite) vector.
[[gnu::always_inline]] inline Vec3f UnitOr(const Vec3f& v, const Vec3f& fallback) {
    const f32 n2 = v.GetNorm2();
    if (!(n2 > 1e-12f) || !(n2 < 1e30f)) return fallback;
    const f32 inv = InvSqrt(1.0f, n2);
    return Vec3f(v.x * inv, v.y * inv, v.z * inv);
}

[[gnu::always_inline]] inline GXColor Rgb(const Vec3f& c) { return GXColor{ColorByte(c.x), ColorByte(c.y), ColorByte(c.z), 255}; }

// A spot's colour byte: 1.3 x 255 x c, at most 255 (and at least 0).
[[gnu::always_inline]] inline u8 SpotByte(f32 c) {
    const f32 x = 1.3f * 255.0f * c;
    return x >= 255.0f ? 255 : x > 0.0f ? static_cast<u8>(x) : 0;
}

}  // namespace

bool GCRenderer_Z::SetLights(const DrawInfo_Z& di, const Color& c) {
    SetOmnis(di);
    return SetLight(di, c);
}

bool GCRenderer_Z::SetLight(const DrawInfo_Z& di, const Color& c) {
    LightColorFactor[0] = c.r;
    LightColorFactor[1] = c.g;
    LightColorFactor[2] = c.b;
    LightColorFactor[3] = di.Alpha;

    Node_Z* node = di.CurNode;
    const LightData_Z* ld = di.Light;
    Bitmap_Z* lightMap = node ? node->GetLightMap() : nullptr;
    Vec3f ambient(1.0f, 1.0f, 1.0f), diffuse(0.0f, 0.0f, 0.0f);
    if (ld) {
        if ((Flags & (RENDERER_SPECIAL_VISION | RENDERER_SPECIAL_VISION2)) && !(di.Flags & DI_NO_SPECIAL_VISION)) {
            ambient = ld->GetAmbiant();
            diffuse = ld->GetColor();
            GetSpecialVisionColor(ambient, diffuse, node);
        } else if (lightMap && !(ld->LightFlags & LIGHT_KEEP_WITH_LIGHTMAP)) {
            // The light map carries the lighting: a neutral ambient, no directional light.
            ambient = Vec3f(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f);
            diffuse = Vec3f(0.0f, 0.0f, 0.0f);
        } else {
            ambient = ld->GetAmbiant();
            diffuse = ld->GetColor();
        }
    }
    // (A draw without light data is shown at its material colour: full ambient, no light.)
    // The scene's light factors (SetLightFactor: red, green and blue, 1 neutral) tint every lit draw,
    // so a game effect that shifts the scene's light (the smell trail turns it blue) shows on screen
    // as it does under vertex lighting; the draws of a neutral scene are unchanged.
    const Vec3f factor(LightFactor[0], LightFactor[1], LightFactor[2]);
    ambient = Vec3f(ambient.x * factor.x, ambient.y * factor.y, ambient.z * factor.z);
    diffuse = Vec3f(diffuse.x * factor.x, diffuse.y * factor.y, diffuse.z * factor.z);
    const GXColor amb = Rgb(ambient);
    Ambient[0] = amb.r, Ambient[1] = amb.g, Ambient[2] = amb.b, Ambient[3] = 255;
    GXSetChanAmbColor(GX_COLOR1A1, amb);

    const Vec3f dir = ld ? ld->GetDir() : Vec3f(0.0f, 0.0f, 0.0f);
    const Vec3f origin = node ? node->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
    const Vec3f p = WorldToCam * Vec3f(origin.x + 1000.0f * dir.x, origin.y + 1000.0f * dir.y, origin.z + 1000.0f * dir.z);
    Vec3f camDir;
    WorldToCam.MulWithoutTrans(dir, camDir);
    camDir = UnitOr(camDir, Vec3f(0.0f, 0.0f, 1.0f));
    GXInitLightColor(&DirLight, Rgb(diffuse));
    GXInitLightPos(&DirLight, p.x, p.y, p.z);
    GXInitLightDir(&DirLight, camDir.x, camDir.y, camDir.z);
    GXInitLightAttn(&DirLight, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    GXLoadLightObjImm(&DirLight, GX_LIGHT0);

    ActiveBitmap[1] = lightMap;
    if (lightMap) SetTexture(lightMap, GX_CLAMP, GX_CLAMP, GX_TEXMAP1);

    SetFog(di);
    return LightColorFactor[3] < 1.0f;
}

void GCRenderer_Z::SetOmnis(const DrawInfo_Z& di) {
    OmniMask = 0;
    OmniCount = 0;
    const s32 wanted = di.NbSelOmnis < Omni_Z::MaxSelected ? di.NbSelOmnis : Omni_Z::MaxSelected;
    for (s32 i = 0; i < wanted; ++i) {
        const OmniStruct_Z* sel = di.SelOmnis[i];
        const OmniFrust_Z* fr = sel ? sel->Frust : nullptr;
        Omni_Z* omni = fr ? fr->Omni : nullptr;
        if (!omni) continue;  // (a record without its omni lights nothing)
        GXLightObj& light = OmniLights[OmniCount];
        const Vec3f p = WorldToCam * Vec3f(fr->Pos.x, fr->Pos.y, fr->Pos.z);
        GXInitLightPos(&light, p.x, p.y, p.z);
        const f32 s = fr->Node ? fr->Node->GetWorldScale() : 1.0f;
        const f32 r1 = s * omni->GetStart(), r2 = s * omni->GetEnd();
        Vec3f axis;
        WorldToCam.MulWithoutTrans(Vec3f(fr->Axis.x, fr->Axis.y, fr->Axis.z), axis);
        axis = UnitOr(axis, Vec3f(0.0f, 0.0f, -1.0f));
        const Vec3f& lit = omni->GetLitColor();
        GXColor colour;
        if (omni->GetFlags() & OMNI_SPOT) {
            const f32 cutOff = omni->GetConeAngle() * kRadToDeg;
            if (cutOff > 0.0f && cutOff <= kMaxCutOff) {
                GXInitLightSpot(&light, cutOff, GX_SP_SHARP);
            } else {
                // The library shapes no such cone: the spot is drawn without one.
                if (!omni->LightConeReported) {
                    omni->LightConeReported = true;
                    ExceptionFonc_Z("CutOff>0 && CutOff<=90", __FILE__, __LINE__,
                                    "Spot cone outside 0-90 degrees: drawn as a point light");
                }
                GXInitLightAttnA(&light, 1.0f, 0.0f, 0.0f);
            }
            GXInitLightDistAttn(&light, r2, 0.2f, GX_DA_STEEP);
            colour = GXColor{SpotByte(lit.x), SpotByte(lit.y), SpotByte(lit.z), 255};
        } else {
            // r1 (1 + r1) / (d (1 + d)): 1 at the start distance, then falling with d^2.
            GXInitLightAttn(&light, r2 * r1 * r1 + r2 * r1 * r1 * r1, 0.0f, 0.0f, 0.0f, r1 * r2, r1 * r2);
            colour = Rgb(lit);
        }
        GXInitLightColor(&light, colour);
        GXInitLightDir(&light, axis.x, axis.y, axis.z);
        const GXLightID id = GXLightID(GX_LIGHT1 << OmniCount);
        OmniMask |= id;
        GXLoadLightObjImm(&light, id);
        ++OmniCount;
    }
}

void GCRenderer_Z::SetFog(const DrawInfo_Z& di) {
    const HFogData_Z* f = di.HFog;
    if (!f || (di.Flags & DI_NO_FOG) || f->Mode == 0) {
        DisableFog();
        return;
    }
    const HFogData_Z* world = di.FogOverride;
    if (!FogSource && world && di.Cam) {
        // The first fogged draw of the viewport: the range from the camera to the fog box origin,
        // read along the horizontal part of the view direction.
        const Camera_Z* cam = di.Cam;
        FogNear = cam->GetNearClip();
        if (FogNear < DefaultNear) FogNear = DefaultNear;
        FogFar = cam->GetFarClip();
        const f32 dx = di.CamPos.x - world->WorldBox.m[3][0], dz = di.CamPos.z - world->WorldBox.m[3][2];
        const f32 d = Sqrt(dx * dx + dz * dz);
        f32 v = Sqrt(di.CamDir.x * di.CamDir.x + di.CamDir.z * di.CamDir.z);
        if (!(v >= 0.001f)) v = 0.001f;
        FogStart = FogNear;
        FogEnd = FogNear + d / v;
        FogSource = world;
        FogApplied = nullptr;
        FogColor = Rgb(world->FogColor);
    }
    EnableFog();
}
