// FootPrints_G: the footprints of the running game, at most 128, kept in a fixed array inside the
// object (adding and ageing never allocate), drawn in the scene pass of each viewport as quads of
// the shared HUD's footprint picture (interface texture 48, "TRACEPAS").
//
// One object for the whole program, made by class name by the script manager (scene manager 2)
// and reached as FootPrints_G::Get() (the latest made); the creatures' footprint behaviour adds
// the prints (Game/Framework/FootPrintsFramework_G.cpp installs it). Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Render/Vertex3D.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Game/Interface/FootPrintsPart.h"

class BaseInGameDatas_G;
class Renderer_Z;

// The shared HUD's interface texture of the footprints and the material flag it takes.
constexpr s32 FOOTPRINTS_TEXTURE = 48;
constexpr u32 FOOTPRINTS_MATERIAL_FLAG = 0x20000;

class FootPrints_G : public ManipulatorSceneDraw_Z {
public:
    static constexpr s32 MaxParts = 128;

    static BaseObject_Z* NewObject() { return new FootPrints_G; }
    FootPrints_G();
    ~FootPrints_G() override;
    static FootPrints_G* Get() { return Current; }

    void Activate() { Manipulator_Z::Activate(); }
    void Reset() override {}
    // Every footprint goes (the game is removed).
    bool Minimize() {
        NbParts = 0;
        return true;
    }

    // Adds a copy, new (age 0, alpha AlphaMax). Dropped while 128 live, or when a print with
    // alpha of at least 0.75 lies closer than 0.05. True when added.
    bool AddFootPrintsPart(FootPrintsPart& part);
    void Update(f32 dt) override;
    void Draw(const DrawInfo_Z& info) override;
    // The draw with a renderer and a view matrix (world to camera) given.
    void DrawWith(Renderer_Z* rdr, const Mat4x4& view);

    s32 GetNbParts() const { return NbParts; }
    const FootPrintsPart& GetPart(s32 i) const { return ArrayParts[i]; }

    FootPrintsPart ArrayParts[MaxParts];
    s32 NbParts = 0;
    // The renderer they draw with when the drawing info has none (tests).
    Renderer_Z* Rdr = nullptr;
    // The strips of the last draw.
    s32 LastStrips = 0;

protected:
    // The shared HUD whose texture 48 is the footprint (null: none).
    virtual BaseInGameDatas_G* SharedHud();

private:
    static inline FootPrints_G* Current = nullptr;
    Vertex3D Quad[4] = {};
};
