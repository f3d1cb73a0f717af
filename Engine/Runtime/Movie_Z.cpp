// Movie_Z: the list of movies, starting one, and the codec's memory.
#include "Engine/Runtime/Movie_Z.h"

#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/MovieManipulator_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/Movie/Bink.h"

s32 PermanentDrawCurError = 0;

namespace {

// The file name of a path: what follows its last '\', '/' or ':', up to its last '.'.
void FileNamePart(const char* path, char* out, u32 size) {
    const char* start = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '\\' || *c == '/' || *c == ':') start = c + 1;
    }
    const char* end = start + strlen(start);
    for (const char* c = end; c > start + 1; --c) {
        if (c[-1] == '.') {
            end = c - 1;
            break;
        }
    }
    u32 n = static_cast<u32>(end - start);
    if (n + 1 > size) n = size - 1;
    memcpy(out, start, n);
    out[n] = 0;
}

bool PlayMOVie_Command() {
    Console_Z& c = *gGlobals.Cons;
    if (c.GetNbParam() < 2 || !gGlobals.MovieMgr) return false;
    u32 flags = c.GetNbParam() > 2 && c.IsParamFloat(2) && c.GetParamFloat(2) == 1.0f ? 1 : 0;
    gGlobals.MovieMgr->PlayMovie(c.GetParamStr(1), flags);
    gGlobals.MovieMgr->StopMovie();
    return true;
}

}  // namespace

void* BinkAllocate(u32 size) {
    void* p = Z_AllocEnd(size, "Anonymous Alloc", "Movie_Z", __LINE__, 16);
    return p ? p : BINK_NO_MEMORY;
}

void BinkFree(void* pointer) {
    if (!pointer || pointer == BINK_NO_MEMORY) return;
    Z_Free(pointer);
}

Movie_Z::Movie_Z() = default;

Movie_Z::~Movie_Z() {
    for (int i = 0; i < m_Movies.GetSize(); ++i) m_Removed.Add(Removed_Z{m_Movies[i], m_Movies[i]->GetHandle()});
    m_Movies.Flush();
    DeleteRemoved();
    m_Removed.Flush();
}

bool Movie_Z::Init() {
    if (gGlobals.Cons) gGlobals.Cons->AddCommand("PlayMOVie", PlayMOVie_Command, " MovieName");
    VolumeScale = 1.0f;
    BaseColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    BinkSetMemory(&BinkAllocate, &BinkFree);
    return true;
}

void Movie_Z::Shut() {
    while (m_Movies.GetSize() > 0) {
        MovieManipulator_Z* m = m_Movies[m_Movies.GetSize() - 1];
        m->Stop(false);
        RemoveManip(m);  // a movie that was not playing leaves the list all the same
    }
    DeleteRemoved();
    BinkSetMemory(nullptr, nullptr);
}

MovieManipulator_Z* Movie_Z::NewManipulator() { return NEW_Z("MovieManipulator_Z") MovieManipulator_Z; }

bool Movie_Z::Play(const char* path, u32 flags) {
    if (gGlobals.DebugFlags & DEBUG_DISABLE_MOVIE) return false;
    char name[256];
    FileNamePart(path ? path : "", name, sizeof(name));
    DeleteRemoved();
    MovieManipulator_Z* m = nullptr;
    if (gGlobals.ClassMgr) {
        const BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject(Name_Z("MovieManipulator_Z"), Name_Z(name));
        m = dynamic_cast<MovieManipulator_Z*>(h.GetPtr());
        if (!m) {
            gGlobals.ClassMgr->DeleteHandle(h);
            return false;
        }
    } else {
        m = NewManipulator();
    }
    if (!m) return false;
    m->Init();
    m->SetGroup(MOVIE_GROUP);
    m->SetObjectName(Name_Z(name));
    m->VolumeScale = VolumeScale;
    m->BaseColor = BaseColor;
    m->CurColor = BaseColor;
    m->Open(path, flags);
    if (m->IsStopped()) {
        // It could not be opened and cannot be retried: it never joins the list.
        DeleteMovie(m, m->GetHandle());
        return true;
    }
    m_Movies.Add(m);
    m->Activate();
    m->VpRegister(MOVIE_VIEWPORT);  // drawn by the viewport (a movie made without the registry is not)
    return true;
}

void Movie_Z::Pause(bool paused) {
    for (int i = 0; i < m_Movies.GetSize(); ++i) m_Movies[i]->Pause(paused);
}

void Movie_Z::Skip(f32 seconds) {
    for (int i = 0; i < m_Movies.GetSize(); ++i) m_Movies[i]->Skip(seconds);
}

void Movie_Z::Retry() {
    // A retry that fails for good removes its movie: walk a copy.
    DynArray_Z<MovieManipulator_Z*, 8, 0, 0, 4> copy(m_Movies);
    for (int i = 0; i < copy.GetSize(); ++i) copy[i]->Retry();
}

void Movie_Z::MarkHandles() {
    if (!gGlobals.ClassMgr) return;
    for (int i = 0; i < m_Movies.GetSize(); ++i) gGlobals.ClassMgr->MarkHandles(m_Movies[i]->GetHandle());
}

const char* Movie_Z::GetExtension() { return "BIK"; }
bool Movie_Z::PlayMovie(const char*, u32) { return true; }
void Movie_Z::StopMovie() {}
void Movie_Z::SwitchFullScreen() {}
void Movie_Z::DisplayChanged() {}
void Movie_Z::PaintVideo() {}
void Movie_Z::Update(f32) {}
void Movie_Z::Draw(DrawInfo_Z&) {}

void Movie_Z::RemoveManip(MovieManipulator_Z* movie) {
    for (int i = m_Movies.GetSize(); i-- > 0;) {
        if (m_Movies[i] != movie) continue;
        movie->VpUnRegister();
        movie->Deactivate();
        bool kept = false;
        for (int k = 0; k < m_Removed.GetSize(); ++k) kept = kept || m_Removed[k].Movie == movie;
        if (!kept) m_Removed.Add(Removed_Z{movie, movie->GetHandle()});
        m_Movies.Remove(i);
    }
}

bool Movie_Z::IsPlaying() const {
    for (int i = 0; i < m_Movies.GetSize(); ++i) {
        if (m_Movies[i]->State == 1) return true;
    }
    return false;
}

u32 Movie_Z::GetLastError() const {
    for (int i = 0; i < m_Movies.GetSize(); ++i) {
        if (m_Movies[i]->Error) return m_Movies[i]->Error;
    }
    return 0;
}

MovieManipulator_Z* Movie_Z::GetMovie(const char* name) const {
    Name_Z wanted(name);
    for (int i = m_Movies.GetSize(); i-- > 0;) {
        MovieManipulator_Z* m = m_Movies[i];
        if (name ? m->GetObjectName() == wanted : m->State == 1) return m;
    }
    return nullptr;
}

void Movie_Z::DeleteMovie(MovieManipulator_Z* movie, const BaseObject_ZHdl& handle) {
    if (handle != BaseObject_ZHdl()) {
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->DeleteHandle(handle);
    } else {
        delete movie;
    }
}

void Movie_Z::DeleteRemoved() {
    // Deleting a movie may remove others from the list: take the entries out first.
    while (m_Removed.GetSize() > 0) {
        const Removed_Z r = m_Removed[m_Removed.GetSize() - 1];
        m_Removed.Remove(m_Removed.GetSize() - 1);
        DeleteMovie(r.Movie, r.Handle);
    }
}
