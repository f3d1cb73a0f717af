// MovieManipulator_Z: opening, the frame step, skipping and fading, pausing, stopping and retrying.
#include "Engine/Runtime/MovieManipulator_Z.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

f32 PowerPlatformRatio = 0.8f;

namespace {

const u32 AllTracks[BINKMAXTRACKS] = {0, 1, 2, 3, 4, 5, 6, 7};

constexpr f32 EARLY_PRESS = 0.25f;   // presses before this are not taken
constexpr f32 SKIP_START = 1.0f;     // a skip applies after this
constexpr f32 NO_EARLY_SKIP = 1.5f;  // with MOVIE_NO_EARLY_SKIP, and for the debug end

void RaisePause() {
    if (gGlobals.Cons) gGlobals.Cons->EnableFlag(CONSOLE_PAUSED);
}

void LowerPause() {
    if (gGlobals.Cons) gGlobals.Cons->DisableFlag(CONSOLE_PAUSED);
}

}  // namespace

MovieManipulator_Z::MovieManipulator_Z() = default;

MovieManipulator_Z::~MovieManipulator_Z() {
    if (Handle) BinkClose(Handle);
    Handle = nullptr;
}

void MovieManipulator_Z::MakeFileName(const char* path, char* out, u32 outSize) {
    // "DB:>" + path + ".BIK": the data root, then the path; the disc form has '/' and capitals.
    char db[520];
    StrCopyBounded_Z(db, sizeof(db), gGlobals.DBPath);
    StrCatBounded_Z(db, sizeof(db), "\\");
    StrCatBounded_Z(db, sizeof(db), path ? path : "");
    StrCatBounded_Z(db, sizeof(db), ".BIK");
    u32 n = 0;
    for (const char* c = db; *c && n + 1 < outSize; ++c) {
        char ch = *c == '\\' || *c == '>' ? '/' : *c;
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        out[n++] = ch;
    }
    if (outSize) out[n] = 0;
}

s32 MovieManipulator_Z::ComputeVolume(f32 scale, f32 dialogueVolume) {
    return static_cast<s32>(PowerPlatformRatio * 65536.0f * scale * dialogueVolume);
}

void MovieManipulator_Z::ChooseTrackAndVolumes() {
    s32 lang = GetLanguageForMPEG();
    SoundTrack = lang >= 0 && static_cast<u32>(lang) < Handle->NumTracks ? lang : 0;
    f32 dialogue = gGlobals.SoundMgr ? gGlobals.SoundMgr->GetDlgVol() : 1.0f;
    s32 volume = ComputeVolume(VolumeScale, dialogue);
    for (u32 t = 0; t < BINKMAXTRACKS; ++t) BinkSetVolume(Handle, t, static_cast<s32>(t) == SoundTrack ? volume : 0);
}

bool MovieManipulator_Z::Open(const char* path, u32 flags) {
    if (Handle) BinkClose(Handle);  // a second opening starts afresh
    Handle = nullptr;
    SkipAsked = 0;
    Error = 0;
    m_Stopped = false;
    if (path != Name) snprintf(Name, sizeof(Name), "%s", path ? path : "");
    char file[512];
    MakeFileName(Name, file, sizeof(file));
    BinkSetSoundTrack(BINKMAXTRACKS, AllTracks);
    Flags = flags;
    if (s32 disc = FileHdl_Z::CheckDisk(false)) {
        SetError(static_cast<u32>(disc));
        RaisePause();
        return false;
    }
    Handle = BinkOpen(file, (flags & ~0xFFu) | BINKSNDTRACK);
    if (!Handle) {
        SetError(1);
        const char* why = BinkGetError();
        if (FileHdl_Z::CheckDisk(false) != 0) {
            // The disc went wrong meanwhile: wait for a retry behind the disc-error screen.
            RaisePause();
            return false;
        }
        // A missing or broken file with the disc in order: no retry can mend it.
        Console_Z::PrintErrorString(0, "Movie %s cannot be opened: %s", file, why);
        Stop(false);
        return false;
    }
    Width = Handle->Width;
    Height = Handle->Height;
    ChooseTrackAndVolumes();
    Elapsed = 0.0f;
    FadeDuration = 1.0f;
    RaisePause();
    return true;
}

void MovieManipulator_Z::Update(f32 seconds) {
    if (State != 1) return;
    Elapsed += seconds;
    if (IsAnyButton() && Elapsed > EARLY_PRESS) SkipAsked = 1;
    bool skip = SkipAsked && Elapsed > SKIP_START && !((Flags & MOVIE_NO_EARLY_SKIP) && Elapsed <= NO_EARLY_SKIP);
    if ((gGlobals.DebugFlags & DEBUG_END_MOVIES) && Elapsed > NO_EARLY_SKIP) skip = true;
    if (!Fading && skip) {
        Fading = 1;
        FadeTime = -seconds;
    }
    if (Fading) {
        FadeTime += seconds;
        f32 f = 1.0f - FadeTime / FadeDuration;
        f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
        CurColor.r = BaseColor.r * f;
        CurColor.g = BaseColor.g * f;
        CurColor.b = BaseColor.b * f;
    }
    if (!Handle || BinkWait(Handle)) return;
    BinkDoFrame(Handle);
    HandleBinkCopyToBuffer();
    BinkNextFrame(Handle);
    if (Handle->FrameNum == Handle->Frames || (Fading && FadeTime > FadeDuration) ||
        (skip && (Flags & MOVIE_SKIP_AT_ONCE))) {
        OSReport("Movie %s ended at frame %u of %u\n", Name, Handle->FrameNum, Handle->Frames);
        Stop(false);
        return;
    }
    FrameNumber = Handle->FrameNum;
    if (Handle->ReadError) {
        SetError(1);
        Stop(true);
    }
}

void MovieManipulator_Z::Skip(f32 seconds) {
    FadeDuration = seconds;
    Fading = 1;
    FadeTime = 0.0f;
}

void MovieManipulator_Z::Pause(bool paused) {
    if (!Handle || State != 1) return;
    if (paused) {
        for (u32 t = 0; t < BINKMAXTRACKS; ++t) BinkSetVolume(Handle, t, 0);
        BinkPause(Handle, 1);
    } else {
        BinkPause(Handle, 0);
        ChooseTrackAndVolumes();
    }
}

void MovieManipulator_Z::Stop(bool keep) {
    if (Handle) BinkClose(Handle);
    Handle = nullptr;
    SkipThisFrame = 1;
    Width = Height = 0;
    if (keep) return;
    Fading = 0;
    m_Stopped = true;
    if (gGlobals.MovieMgr) gGlobals.MovieMgr->RemoveManip(this);
    LowerPause();
}

void MovieManipulator_Z::Retry() {
    if (!Error) return;
    if (Open(Name, Flags)) {
        BinkGoto(Handle, FrameNumber, 0);
        State = 1;
    }
}

bool MovieManipulator_Z::IsAnyButton() { return gGlobals.InputMgr && gGlobals.InputMgr->IsAnyButton(0xFFFFFFFFu); }

u32 MovieManipulator_Z::SetError(u32 code) {
    Error = code;
    return code;
}

void MovieManipulator_Z::HandleBinkCopyToBuffer() {}

f32 MovieManipulator_Z::GetCurTime() const {
    if (!Handle || State != 1) return -1.0f;
    return static_cast<f32>(FrameNumber) /
           (static_cast<f32>(Handle->FrameRate) / static_cast<f32>(Handle->FrameRateDiv));
}

f32 MovieManipulator_Z::GetMaxTime() const {
    if (!Handle || State != 1) return -1.0f;
    return static_cast<f32>(Handle->Frames) /
           (static_cast<f32>(Handle->FrameRate) / static_cast<f32>(Handle->FrameRateDiv));
}
