// The sphere-versus-frustum tests every drawer culls with. Each answers false when the sphere lies
// wholly outside one plane (its signed distance below -radius) and otherwise true with clip flags
// (DrawInfo_Z.h: CLIP_NEAR, CLIP_SIDE, CLIP_FAR) for the planes it crosses (distance below
// +radius); both comparisons are strict, so a sphere of radius 0 on a plane is inside and gets no
// flag from it.
//
// The world test runs the six world planes of the frustum's main set in order (plane 4, the near
// plane, gives CLIP_NEAR; every other one, the far plane included, CLIP_SIDE). The camera-space
// tests use the near distance, the occluded far distance and the four side planes through the eye,
// whose three rows of four coefficients give the four distances at once. No test allocates.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Types_Z.h"

struct ClipSphere_Z;
class DrawInfo_Z;
struct Frustrum_Z;
class Node_Z;

// A world-space sphere against the six world planes; flags keep the bits set up to a rejection.
bool WSphereVsFrustrum(const Frustrum_Z& frustum, const Sphere_Z& worldSphere, u32& flags);
// A camera-space sphere (x right, y up, z forward); flags are 0 on a rejection.
bool SphereVsFrustrum(const Frustrum_Z& frustum, const Sphere_Z& viewSphere, u32& flags);
// The sphere moved by toView (row vector, translation in row 3) with its radius scaled by
// radiusScale, then as above. out's radius and z are always written; its x, y are written once
// the near and far test pass and its flags only when the answer is true.
bool SphereVsFrustrum(const Frustrum_Z& frustum, const Mat4x4& toView, const Sphere_Z& sphere, ClipSphere_Z& out,
                      f32 radiusScale);
// Culls a node by its world sphere (flags into the context's clip sphere) and, when it is to be
// drawn, fills the context's model-view matrix and its view-space clip sphere.
bool SphereVsFrustrum(const Frustrum_Z& frustum, DrawInfo_Z& di, Node_Z* node);
