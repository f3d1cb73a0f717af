// The class registry's rows: every class created by name, its parent and its creation function, in
// the fixed start-up order (engine rows, the console's rows, the rest of the engine, the game's).
// A row without a creation function is abstract: it takes part in inheritance tests only.
#include "Engine/Runtime/Program/ClassRegistrations_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameHooks_G.h"
#include "Engine/Agents/Ghost_Z.h"
#include "Engine/Agents/ObjectsGameClip_Z.h"
#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Agents/ObjectsBounce_Z.h"
#include "Engine/Agents/ObjectsBreak_Z.h"
#include "Engine/Agents/ObjectsMove_Z.h"
#include "Engine/Agents/SelfRunning_Z.h"
#include "Engine/Agents/VehiculeMove_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/DynamicAnim2_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Anim/PlayParticles_Z.h"
#include "Engine/Anim/RtcPlayer_Z.h"
#include "Engine/Anim/SequenceAnim_Z.h"
#include "Engine/Anim/SequenceMixAnim_Z.h"
#include "Engine/Anim/SuperSpray_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/InGameDatas_Z.h"
#include "Engine/Render/InGameObjectsManipulator_Z.h"
#include "Engine/Render/Menu2D_Z.h"
#include "Engine/Render/Menu3D_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/CameraEngineZone_Z.h"
#include "Engine/Scene/CameraManips_Z.h"
#include "Engine/Scene/CameraZone_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Emiter_Z.h"
#include "Engine/Scene/GameObj_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/MaterialObj_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/Points_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Engine/Scene/SplineZone_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Scene/Tree_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/FlareDataGC_Z.h"
#include "Engine/Wii/FlareGC_Z.h"
#include "Engine/Wii/GCMovieManipulator_Z.h"
#include "Engine/Wii/InGameObjectsGC_Z.h"
#include "Engine/Wii/LodGCData_Z.h"
#include "Engine/Wii/LodGC_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/Wii/ParticlesGCData_Z.h"
#include "Engine/Wii/RotShapeGCData_Z.h"
#include "Engine/Wii/RotShapeGC_Z.h"
#include "Engine/Wii/SkelGC_Z.h"
#include "Engine/Wii/SkinGC_Z.h"
#include "Engine/Wii/SurfaceGC_Z.h"
#include "Engine/Wii/WarpGC_Z.h"
#include "Engine/World/GenWorld_Z.h"
#include "Engine/World/Graph_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/SurfaceDatas_Z.h"
#include "Engine/World/World_Z.h"

namespace {

// Holds the class tables as constant rows and feeds them to the class manager in one fixed
// sequence. RegisterClasses drives it: the first engine table, the console's table through
// RegisterLowLevelClasses, the second engine table, then the game's own classes. Within a table
// the array order is the registration order, so moving a row changes the sequence. Parents are
// given by name and may be registered later than their children. Type flags are set by class name,
// after the row of that class has been registered.
struct ClassRow_Z {
    // The name need not match the class that gets built: "Menu_Z" creates a Menu3D_Z, and "Mesh_Z"
    // creates a MeshGC_Z. Changing a creation function therefore changes what a name produces
    // without touching the name itself. The rows hold string literals, so the pointers stay valid
    // for the whole run.
    const char* Name;
    // Only a name, with no check here that such a row exists. Some children come before their
    // parent: GenWorld_Z names Object_Z three rows early, and MaterialAnim_Z, in the first engine
    // table, names Material_Z, which arrives with the console's rows. A misspelt parent would
    // still compile.
    const char* Parent;
    // Null for a class that is never built under its own name, such as Object_Z or Manipulator_Z.
    // Most rows point to the NewObject of a class, while StreamFile_Z and ConsoleInterp_Z use free
    // functions instead.
    ClassManager_Z::CreateFn_Z Create;
};

// Engine rows before the console's. ResourceObject_Z comes first: it is class index 0.
constexpr ClassRow_Z EngineRowsFirst[] = {
    {"ResourceObject_Z", "BaseObject_Z", nullptr},
    {"World_Z", "ResourceObject_Z", &World_Z::NewObject},
    {"GenWorld_Z", "Object_Z", &GenWorld_Z::NewObject},
    {"SubWorld_Z", "ResourceObject_Z", &SubWorld_Z::NewObject},
    {"Object_Z", "ResourceObject_Z", nullptr},
    {"ObjectData_Z", "ResourceObject_Z", nullptr},
    {"Points_Z", "Object_Z", &Points_Z::NewObject},
    {"Node_Z", "Object_Z", &Node_Z::NewObject},
    {"Bitmap_Z", "Object_Z", &Bitmap_Z::NewObject},
    {"Spline_Z", "Object_Z", &Spline_Z::NewObject},
    {"SplineZone_Z", "Object_Z", &SplineZone_Z::NewObject},
    {"Occluder_Z", "SplineZone_Z", &Occluder_Z::NewObject},
    {"CameraZone_Z", "SplineZone_Z", &CameraZone_Z::NewObject},
    {"Light_Z", "Object_Z", &Light_Z::NewObject},
    {"LightData_Z", "ObjectData_Z", &LightData_Z::NewObject},
    {"HFog_Z", "Object_Z", &HFog_Z::NewObject},
    {"HFogData_Z", "ObjectData_Z", &HFogData_Z::NewObject},
    {"Omni_Z", "Object_Z", &Omni_Z::NewObject},
    {"Emiter_Z", "Object_Z", &Emiter_Z::NewObject},
    {"Tree_Z", "Object_Z", &Tree_Z::NewObject},
    {"CollisionVol_Z", "Object_Z", &CollisionVol_Z::NewObject},
    {"Camera_Z", "Object_Z", &Camera_Z::NewObject},
    {"Game_Z", "Object_Z", &Game_Z::NewObject},
    {"GameObj_Z", "Object_Z", &GameObj_Z::NewObject},
    {"MaterialAnim_Z", "Material_Z", &MaterialAnim_Z::NewObject},
    {"MaterialObj_Z", "ResourceObject_Z", &MaterialObj_Z::NewObject},
    {"Fonts_Z", "ResourceObject_Z", &Fonts_Z::NewObject},
    {"AnimFrame_Z", "ResourceObject_Z", &AnimFrame_Z::NewObject},
    {"Rtc_Z", "ResourceObject_Z", &Rtc_Z::NewObject},
    {"Graph_Z", "Object_Z", &Graph_Z::NewObject},
    {"UserDefine_Z", "ResourceObject_Z", &UserDefine_Z::NewObject},
    {"PointsData_Z", "ObjectData_Z", nullptr},
    {"Txt_Z", "ResourceObject_Z", &Txt_Z::NewObject},
    {"Animation_Z", "ResourceObject_Z", &Animation_Z::NewObject},
};

// Engine rows after the console's. "ObjectGame_Z" is a parent without a row of its own.
constexpr ClassRow_Z EngineRowsSecond[] = {
    {"Manipulator_Z", "BaseObject_Z", nullptr},
    {"ManipulatorDraw_Z", "Manipulator_Z", nullptr},
    {"PlayAnim_Z", "Manipulator_Z", &PlayAnim_Z::NewObject},
    {"DynamicAnim_Z", "Manipulator_Z", nullptr},
    {"DynamicAnim2_Z", "DynamicAnim_Z", &DynamicAnim2_Z::NewObject},
    {"SequenceAnim_Z", "BaseObject_Z", &SequenceAnim_Z::NewObject},
    {"SequenceMixAnim_Z", "SequenceAnim_Z", &SequenceMixAnim_Z::NewObject},
    {"CameraOccluder_Z", "Manipulator_Z", &CameraOccluder_Z::NewObject},
    {"CameraStream_Z", "Manipulator_Z", &CameraStream_Z::NewObject},
    {"CameraEngine_Z", "Manipulator_Z", nullptr},
    {"CameraEngineZone_Z", "CameraEngine_Z", &CameraEngineZone_Z::NewObject},
    {"ObjectMove_Z", "Manipulator_Z", &ObjectMove_Z::NewObject},
    {"ObjectThrow_Z", "ObjectMove_Z", &ObjectThrow_Z::NewObject},
    {"LodMove_Z", "ObjectThrow_Z", &LodMove_Z::NewObject},
    {"VehiculeMove_Z", "LodMove_Z", &VehiculeMove_Z::NewObject},
    {"ObjectsGame_Z", "ObjectGame_Z", &ObjectsGame_Z::NewObject},
    {"ObjectsGameClip_Z", "ObjectGame_Z", &ObjectsGameClip_Z::NewObject},
    {"Menu_Z", "ManipulatorDraw_Z", &Menu3D_Z::NewObject},
    {"Menu3D_Z", "Menu_Z", &Menu3D_Z::NewObject},
    {"Menu2D_Z", "Menu_Z", &Menu2D_Z::NewObject},
    {"RtcPlayer_Z", "Manipulator_Z", &RtcPlayer_Z::NewObject},
    {"Ghost_Z", "Manipulator_Z", &Ghost_Z::NewObject},
    {"SelfRunning_Z", "Manipulator_Z", &SelfRunning_Z::NewObject},
    {"InGameDatas_Z", "ManipulatorDraw_Z", &InGameDatas_Z::NewObject},
    {"PlayParticles_Z", "Manipulator_Z", nullptr},
    {"SuperSpray_Z", "PlayParticles_Z", &SuperSpray_Z::NewObject},
    {"InGameObjectsManipulator_Z", "Manipulator_Z", &InGameObjectsManipulator_Z::NewObject},
    {"StreamFile_Z", "Manipulator_Z", &NewStreamFile},
    {"ConsoleInterp_Z", "Manipulator_Z", &NewConsoleInterp},
    {"ObjectsMove_Z", "ObjectMove_Z", &ObjectsMove_Z::NewObject},
    {"ObjectsBounce_Z", "ObjectsMove_Z", &ObjectsBounce_Z::NewObject},
    {"ObjectsBreak_Z", "ObjectsBounce_Z", &ObjectsBreak_Z::NewObject},
};

// The console's rows: generic names read from packed files, built as the console's subclasses.
constexpr ClassRow_Z ConsoleRows[] = {
    {"Material_Z", "BaseObject_Z", &MaterialGC_Z::NewObject},
    {"Skin_Z", "Object_Z", &SkinGC_Z::NewObject},
    {"Skel_Z", "PointsData_Z", &SkelGC_Z::NewObject},
    {"Lod_Z", "Object_Z", &LodGC_Z::NewObject},
    {"LodData_Z", "ObjectData_Z", &LodGCData_Z::NewObject},
    {"Mesh_Z", "Points_Z", &MeshGC_Z::NewObject},
    {"MeshData_Z", "ObjectData_Z", &MeshDataGC_Z::NewObject},
    {"RotShape_Z", "Points_Z", &RotShapeGC_Z::NewObject},
    {"RotShapeData_Z", "ObjectData_Z", &RotShapeGCData_Z::NewObject},
    {"Surface_Z", "Points_Z", &SurfaceGC_Z::NewObject},
    {"SurfaceDatas_Z", "PointsData_Z", &SurfaceDatas_Z::NewObject},
    {"Particles_Z", "Object_Z", &Particles_Z::NewObject},
    {"ParticlesData_Z", "ObjectData_Z", &ParticlesGCData_Z::NewObject},
    {"Warp_Z", "ResourceObject_Z", &WarpGC_Z::NewObject},
    {"InGameObjects_Z", "Manipulator_Z", &InGameObjectsGC_Z::NewObject},
    {"Sound_Z", "ResourceObject_Z", &Sound_Z::NewObject},
    {"Flare_Z", "Object_Z", &FlareGC_Z::NewObject},
    {"FlareData_Z", "ObjectData_Z", &FlareDataGC_Z::NewObject},
    // Movie_Z::Play makes its movies by this name.
    {"MovieManipulator_Z", "ManipulatorDraw_Z", &GCMovieManipulator_Z::NewObject},
    {"GCMovieManipulator_Z", "MovieManipulator_Z", &GCMovieManipulator_Z::NewObject},
};

// Taking the table by reference lets the compiler deduce N, so a row can be added or removed
// without keeping a count anywhere. A plain pointer would lose the size, and the loop below would
// not compile.
template <size_t N> void RegisterRows(const ClassRow_Z (&rows)[N]) {
    // Goes from the first row to the last, which is what puts ResourceObject_Z ahead of everything
    // else. The manager is used here without a test, so each caller checks it before the first
    // table. Null creation functions are passed on as they are, because abstract classes are
    // registered too.
    for (const ClassRow_Z& row : rows) gData.ClassMgr->RegisterClass(row.Name, row.Parent, row.Create);
}

} // namespace

// Flag 0x01: the resource keeps its data in the second memory bank and reads it in on first use.
constexpr u8 CLASS_TYPE_XRAM_DATA = 0x01;

// Registers the console's classes alone. RegisterClasses already calls this between the two engine
// tables, so calling it separately as well would hand the same rows to the manager twice.
void RegisterLowLevelClasses() {
    // Tested here as well as in RegisterClasses, because this function can also be called by
    // itself. Without a manager nothing is registered and the caller is not told.
    if (!gData.ClassMgr) return;
    RegisterRows(ConsoleRows);
    // Follows the table because the class is found by name, and the row for "Mesh_Z" has only just
    // been registered. The flag goes to the generic name, the one given to the manager, not to
    // MeshGC_Z.
    gData.ClassMgr->RegisterClassType("Mesh_Z", CLASS_TYPE_XRAM_DATA, 0);
}

// The full start-up registration. The order of the calls below is part of the result: 34 engine
// rows, 20 console rows, 32 more engine rows, then the game's. A class inserted early moves all
// later ones along in the sequence, so Material_Z, now the 35th row, would become the 36th.
void RegisterClasses() {
    // Without a manager the whole sequence is skipped, the game's classes included.
    if (!gData.ClassMgr) return;
    RegisterRows(EngineRowsFirst);
    // Animation_Z is the last row of the first table, so its type can be set at once. Moving that
    // row to the second table would mean moving this call below it.
    gData.ClassMgr->RegisterClassType("Animation_Z", CLASS_TYPE_XRAM_DATA, 0);
    // Has to stay between the engine tables to keep the fixed order. Some console rows, such as
    // InGameObjects_Z, name Manipulator_Z as parent, which is registered only by the next table.
    RegisterLowLevelClasses();
    RegisterRows(EngineRowsSecond);
    // Runs last, when the engine's and the console's rows are already in the manager, so the
    // game's classes take none of the earlier places in the sequence.
    RegisterGameClasses();
}
