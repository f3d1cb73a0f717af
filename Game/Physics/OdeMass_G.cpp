// OdeMass_G: the adapter to ODE's mass functions and the routing of ODE's messages.
#include "Game/Physics/OdeMass_G.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include <ode/common.h>
#include <ode/error.h>
#include <ode/mass.h>

#include "Platform/OS/OS.h"

static_assert(sizeof(dReal) == 8, "ODE must be used in double precision (dSINGLE and dIDESINGLE stay undefined)");

namespace {
s32 OdeMessages = 0;

void OdeReport(int errnum, const char* msg, va_list ap) {
    ++OdeMessages;
    char text[256];
    std::vsnprintf(text, sizeof text, msg, ap);
    OSReport("ODE message %d: %s\n", errnum, text);
}

// Installs the handlers before the first ODE call of the program (ODE's defaults print to standard
// error, and its errors and debug checks abort).
void OdeRouteMessages() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    dSetMessageHandler(OdeReport);
    dSetErrorHandler(OdeReport);
    dSetDebugHandler(OdeReport);
}

dMass& OdeRecord(unsigned char* storage) { return *std::launder(reinterpret_cast<dMass*>(storage)); }
const dMass& OdeRecord(const unsigned char* storage) { return *std::launder(reinterpret_cast<const dMass*>(storage)); }
}  // namespace

OdeMass_G::OdeMass_G() {
    static_assert(sizeof(dMass) <= sizeof(Record), "OdeMass_G::Record is too small for dMass");
    static_assert(alignof(dMass) <= 8, "OdeMass_G::Record is not aligned for dMass");
    OdeRouteMessages();
    new (Record) dMass;  // its constructor is dMassSetZero
    dMassSetZero(&OdeRecord(Record));
}

void OdeMass_G::AddSphere(f32 density, f32 radius, const Vec3f& centre) {
    dMass m;
    dMassSetZero(&m);
    dMassSetSphere(&m, density, radius);
    dMassTranslate(&m, centre.x, centre.y, centre.z);
    dMassAdd(&OdeRecord(Record), &m);
}

void OdeMass_G::AddBox(f32 density, const Vec3f& sides, const Mat4x4& rot, const Vec3f& centre) {
    dMass m;
    dMassSetZero(&m);
    dMassSetBox(&m, density, sides.x, sides.y, sides.z);
    // dMatrix3 rows are four wide: element (i, j) at 4i + j.
    dMatrix3 R;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) R[4 * i + j] = rot.m[i][j];
        R[4 * i + 3] = 0.0;
    }
    dMassRotate(&m, R);
    dMassTranslate(&m, centre.x, centre.y, centre.z);
    dMassAdd(&OdeRecord(Record), &m);
}

double OdeMass_G::GetMass() const { return OdeRecord(Record).mass; }

bool OdeMass_G::Adjust(f32 mass, f32 out[3][3]) {
    dMass& total = OdeRecord(Record);
    if (!(total.mass > 0.0) || !(mass > 0.0f)) return false;
    dMassAdjust(&total, mass);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = static_cast<f32>(total.I[4 * i + j]);
    return true;
}

bool OdeIsDoublePrecision() {
    OdeRouteMessages();
    return dCheckConfiguration("ODE_double_precision") != 0;
}

s32 OdeMessageCount() { return OdeMessages; }
