// Renderer_Z: the renderer's console commands (split-screen layout, world per viewport, level of
// detail, lighting and texture settings, fitting a camera on an object, frame capture). They act on
// gGlobals.MainRdr. Commands whose ignored input has always answered success keep that answer (scripts
// rely on it) and print one warning line.
#include <algorithm>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace RendererCommands {

// Turns console parameters into calls on the main renderer and registers the commands that do so.
// Parameter 0 is the command name, so arguments start at index 1 and GetNbParam counts the name as
// well. The handlers read their arguments through the small helpers here, check them, then call
// the renderer; the plain setters skip that call without a renderer and still return true. Cons()
// dereferences the global console unchecked, so a handler may run only while one exists.
Console_Z& Cons() { return *gGlobals.Cons; }
Renderer_Z* Rdr() { return gGlobals.MainRdr; }
// The count is tested before the type, so IsParamFloat is not asked about an absent parameter;
// HasNumber(1) needs a count of at least 2.
bool HasNumber(u32 i) { return Cons().GetNbParam() > static_cast<s32>(i) && Cons().IsParamFloat(i); }
u32 Unsigned(u32 i) { return TruncToU32(Cons().GetParamFloat(i)); }
s32 Signed(u32 i) { return TruncToS32(Cons().GetParamFloat(i)); }

bool SetSplitType() {
    if (!HasNumber(1)) {
        Cons().PrintWarning("SetSplitType needs a number of viewports: ignored");
        return true;
    }
    if (Renderer_Z* r = Rdr()) r->InitViewport(Unsigned(1));
    return true;
}

bool SetWorldToSplit() {
    Renderer_Z* r = Rdr();
    if (Cons().GetNbParam() != 3 || !Cons().IsParamFloat(2)) {
        Cons().PrintWarning("SetWorldToSplit takes a world name and a viewport number: ignored");
        return true;
    }
    // Read as signed so that -1 stays negative and is refused by the range test below.
    const s32 vp = Signed(2);
    const World_ZHdl world = gGlobals.ClassMgr ? gGlobals.ClassMgr->GetObjectByName(Name_Z(Cons().GetParamStr(1))) : World_ZHdl();
    // A missing renderer shares this refusal, and testing r first keeps GetNbViewport from being
    // called on null.
    if (!r || !world.IsValid() || vp < 0 || vp >= r->GetNbViewport()) {
        Cons().PrintWarning("SetWorldToSplit %s %d: no such world or viewport: ignored", Cons().GetParamStr(1), vp);
        return true;
    }
    r->SetWorldToVp(vp, world);
    return true;
}

bool SetLodRender() {
    const u32 n = Unsigned(1);
    // Levels outside the range are refused, not clamped: 9 leaves the current setting as it is.
    if (!HasNumber(1) || n < 1 || n > 8) {
        Cons().PrintWarning("SetLodRender takes a level from 1 to 8: ignored");
        return true;
    }
    if (Renderer_Z* r = Rdr()) r->SetLodPatchMax(static_cast<s32>(n));
    return true;
}

bool SetLightingType() {
    // Unlike the split commands, a missing number is answered with false and no warning.
    if (!HasNumber(1)) return false;
    // Larger values are clamped, so 9 is passed on as 4.
    if (Renderer_Z* r = Rdr()) r->SetLightingType(std::min(Unsigned(1), 4u));
    return true;
}

bool SetLodTexture() {
    if (Cons().GetNbParam() < 2) return false;
    if (Renderer_Z* r = Rdr()) r->SetLodTexture(Unsigned(1));
    return true;
}

bool SetMaxAnisotropy() {
    if (Cons().GetNbParam() < 2) return false;
    if (Renderer_Z* r = Rdr()) r->SetMaxAnisotropy(Unsigned(1));
    return true;
}

bool SetTextureFiltering() {
    if (Cons().GetNbParam() < 2) return false;
    if (Renderer_Z* r = Rdr()) r->SetTextureFiltering(std::min(Unsigned(1), 3u));
    return true;
}

bool FitOnObject() {
    Renderer_Z* r = Rdr();
    if (Cons().GetNbParam() < 2 || !r) return false;
    // The viewport number counts only when there are exactly three parameters and the last is
    // numeric; otherwise viewport 0 is used, also when a fourth parameter follows.
    const s32 vp = (Cons().GetNbParam() == 3 && Cons().IsParamFloat(2)) ? Signed(2) : 0;
    // GetViewport is reached only with an index inside the current viewport count.
    if (vp < 0 || vp >= r->GetNbViewport()) return false;
    r->GetViewport(vp)->FitOnObject(Name_Z(Cons().GetParamStr(1)));
    return true;
}

bool MakeAVI() {
    // Each value falls back to 30 on its own: one argument of 60 gives 60 and 30.
    const s32 a = Cons().GetNbParam() >= 2 ? Signed(1) : 30;
    const s32 b = Cons().GetNbParam() >= 3 ? Signed(2) : 30;
    if (Renderer_Z* r = Rdr()) r->MakeAVI(a, b);
    return true;
}

bool CloseAVI() {
    if (Renderer_Z* r = Rdr()) r->CloseAVI();
    return true;
}

bool StartRenderBench() { return true; }

}  // namespace RendererCommands

void Renderer_Z::RegisterCommands() {
    // Without a console nothing is registered and nothing is retried, so the console must be
    // created before this call.
    if (!gGlobals.Cons) return;
    Console_Z& c = *gGlobals.Cons;
    c.AddCommand("SetSplitType", RendererCommands::SetSplitType, "No Comment");
    c.AddCommand("SetWorldToSplit", RendererCommands::SetWorldToSplit, "No Comment");
    c.AddCommand("SetLodRender", RendererCommands::SetLodRender, "No Comment");
    // The string, not the function name, is what the console is given, capitals included; changing
    // it renames the command for scripts.
    c.AddCommand("SetLIghtingType", RendererCommands::SetLightingType, " [Pixel=0 Vertex=1]");
    c.AddCommand("SetLodTexture", RendererCommands::SetLodTexture, "[Max=0,Min=max(level-1)]");
    c.AddCommand("SetMaxAnisotropy", RendererCommands::SetMaxAnisotropy, "[Min=1,Max=caps]");
    c.AddCommand("SetTExtureFiltering", RendererCommands::SetTextureFiltering, "[Bilinear=0,Trilinear=1,Anisotropic=2]");
    c.AddCommand("FitOnObject", RendererCommands::FitOnObject, " [ObjectName] [VpId=0]");
    c.AddCommand("DisplayImage", DisplayImage_Command, " [DB ImageName]");
    c.AddCommand("MakeAVI", RendererCommands::MakeAVI, "FrameBuffer - Fps");
    c.AddCommand("CloseAVI", RendererCommands::CloseAVI, "No Comment");
    c.AddCommand("StartRenderBench", RendererCommands::StartRenderBench, "No Comment");
}
