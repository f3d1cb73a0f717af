// StripRecorder: a renderer double that keeps what the immediate strip drawing is handed: every
// strip's vertices (copied) with the material active when it was drawn, the materials made active
// in order, and the light factors set. The strip store is reserved up front and reused, so a
// recording of a bounded number of vertices allocates nothing per frame after Reserve. Header only.
#pragma once

#include <vector>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Vertex3D.h"

class StripRecorder : public Renderer_Z {
public:
    struct Strip {
        u32 First = 0;  // index of its first vertex in Vertices
        u32 Count = 0;  // vertices (triangles + 2)
        u32 Triangles = 0;
        Material_Z* Material = nullptr;
        bool Flag = false;
    };
    struct Light {
        f32 Colour, Ambient, Third;
    };

    // Room for this many strips and vertices, so that recording allocates nothing.
    void Reserve(size_t strips, size_t vertices) {
        Strips.reserve(strips);
        Vertices.reserve(vertices);
        Materials.reserve(strips);
        Lights.reserve(strips);
    }
    // Forgets what was recorded (the room stays).
    void Clear() {
        Strips.clear();
        Vertices.clear();
        Materials.clear();
        Lights.clear();
    }

    void DrawStrip(Vertex3D* v, u32 triangles, bool flag) override {
        Strip s;
        s.First = static_cast<u32>(Vertices.size());
        s.Count = v ? triangles + 2 : 0;
        s.Triangles = triangles;
        s.Material = CurMaterial;
        s.Flag = flag;
        for (u32 i = 0; i < s.Count; ++i) Vertices.push_back(v[i]);
        Strips.push_back(s);
    }
    void SetActiveMaterial(Material_Z* m) override {
        Renderer_Z::SetActiveMaterial(m);
        Materials.push_back(m);
    }
    void SetLightFactor(f32 colour, f32 ambient, f32 third) override {
        Renderer_Z::SetLightFactor(colour, ambient, third);
        Lights.push_back({colour, ambient, third});
    }

    // Vertex i of strip s.
    const Vertex3D& At(size_t s, u32 i) const { return Vertices[Strips[s].First + i]; }

    std::vector<Strip> Strips;
    std::vector<Vertex3D> Vertices;
    std::vector<Material_Z*> Materials;
    std::vector<Light> Lights;
};
