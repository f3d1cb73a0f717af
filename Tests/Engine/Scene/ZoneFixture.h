// Fixtures of the spline, zone and camera-zone tests: the scene fixture with the track and zone
// classes registered, and loading of a data block as a resource record.
#pragma once

#include <vector>

#include "Engine/Scene/CameraZone_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Scene/SplineZone_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/ZoneRecord.h"

// Each component of v within tol of (x, y, z).
inline void ExpectVecNear(const Vec3f& v, float x, float y, float z, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

class ZoneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        c.RegisterClass("SplineZone_Z", "Object_Z", SplineZone_Z::NewObject);
        c.RegisterClass("CameraZone_Z", "SplineZone_Z", CameraZone_Z::NewObject);
        // Bitmap pixels come from the second bank.
        Aram = new AramManager_Z;
        ASSERT_TRUE(Aram->Init());
    }
    void TearDown() override {
        SceneTest::TearDown();
        delete Aram;
        Aram = nullptr;
    }

    // Loads the data block as a resource of that class; the object, or null when it was not
    // loaded.
    template <class T> T* Load(const char* cls, const char* name, const std::vector<uint8_t>& data) {
        ResourceRecord r(cls, name);
        r.ObjectLinks(ObjectImage{});
        r.Data().Bytes(data.data(), data.size());
        const std::vector<BaseObject_ZHdl> made = LoadRecords({r});
        return made.empty() ? nullptr : static_cast<T*>(made[0].GetPtr());
    }
    // Whether a report whose message names that class went through the assertion channel.
    static bool Reported(const AssertCapture& capture, const char* cls) {
        for (const AssertRecord& r : capture.records)
            if (r.message.find(cls) != std::string::npos || r.expression.find(cls) != std::string::npos) return true;
        return false;
    }
    AramManager_Z* Aram = nullptr;

    template <class B> static std::vector<uint8_t> Bytes(B& block) {
        ByteWriter w;
        block.Write(w);
        return w.Vector();
    }
};
