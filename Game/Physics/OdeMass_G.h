// OdeMass_G: the body's inertia through ODE's mass functions, the one place that includes ODE.
//
// A sum of shapes (dMassSetZero), each built at a density, turned and moved into the body frame
// and added (dMassSetSphere, dMassSetBox, dMassRotate, dMassTranslate, dMassAdd), then scaled to
// the body's mass (dMassAdjust). Float shapes go in; ODE works in double (dReal); the 3 x 3
// inertia comes out rounded to float once. Nothing is allocated. ODE's messages, warnings and
// errors go to the engine's report channel (OSReport, prefixed "ODE"): none prints by itself or
// stops the program. Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

class OdeMass_G {
public:
    // An empty sum (mass 0).
    OdeMass_G();
    // A sphere of the radius at the density, centred at centre.
    void AddSphere(f32 density, f32 radius, const Vec3f& centre);
    // A box of the side lengths at the density, turned by rot (row i holds the i-th component of
    // the box's three axes: the axes are its columns) and centred at centre.
    void AddBox(f32 density, const Vec3f& sides, const Mat4x4& rot, const Vec3f& centre);
    // The mass summed so far.
    double GetMass() const;
    // Scales the sum to mass and writes its inertia about the frame's origin; false (nothing
    // scaled, out untouched) when the summed mass is not above 0 or mass is not above 0.
    bool Adjust(f32 mass, f32 out[3][3]);

private:
    // Room for ODE's dMass record (checked against its size where ODE is included).
    alignas(8) unsigned char Record[160];
};

// The header and the library agree: ODE was built in double precision, as dReal is here.
bool OdeIsDoublePrecision();
// Messages ODE reported so far (through the engine's report channel).
s32 OdeMessageCount();
