// ActionHelper_G: the action prompts of the running game, drawn in the scene pass of each
// viewport. A prompt (ActionHelperInfos) marks a thing the hero can act on (bumpers, carried
// objects, jump points, ropes, walking balls, mission volumes, nodes named "ACTIONHELPER"): once
// it is on screen within 3 units of the camera it shows six twinkling sparkles of the shared
// HUD's spark pictures around its point and, when it carries a button and the camera has stayed
// within 1.25 units for 3.5 s, the button glyph (character 3) of the big font, pulsing.
//
// One object for the whole program, made by class name by the script manager (scene manager 1)
// and reached as ActionHelper_G::Get() (the latest made). Items hand their prompts through
// ItemPromptRegister (Game/Framework/ItemPromptFramework_G.cpp). What the draw asks of the game
// (the shared HUD, the current player's answer to HasActionHelpers, a playing cutscene) is in
// Game/Framework/ActionHelperFramework_G.cpp, through virtuals that tests override.
//
// Nodes are held by handle: a prompt whose node no longer resolves is dropped at the next update
// or draw; when a hierarchy is streamed out, every prompt on a node of it goes. The hierarchy walk
// keeps its growable stack (no recursion, no fixed bound). Nothing is allocated per frame. Main
// thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Render/Vertex3D.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Game/Interface/ActionHelperInfos.h"

class BaseInGameDatas_G;
class Fonts_Z;
class Renderer_Z;
struct Frustrum_Z;

class ActionHelper_G : public ManipulatorSceneDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new ActionHelper_G; }
    ActionHelper_G();
    ~ActionHelper_G() override;
    // The latest made (null: none).
    static ActionHelper_G* Get() { return Current; }

    void Activate() { Manipulator_Z::Activate(); }
    // Both empty the prompts and free their memory (Minimize: the game is removed).
    void Reset() override;
    bool Minimize();

    // Keeps the game and adds the prompts of every "ACTIONHELPER" node of its world.
    void SharedDataInit(const Game_ZHdl& game);
    // A hierarchy streamed in: its "ACTIONHELPER" nodes' prompts.
    void StreamDone(const Game_ZHdl& game, const Node_ZHdl& node);
    // A hierarchy about to be streamed out: every prompt on one of its nodes goes.
    void StreamRemoving(const Game_ZHdl& game, const Node_ZHdl& node);

    // Adds the prompt; a prompt of the same node and offset (within 0.000001 on each axis) takes
    // the new one's button flag instead. Answers the kept record (null: no node, or no memory).
    ActionHelperInfos* AddActionHelper(const ActionHelperInfos& info);
    // The first prompt of the node (null: none).
    ActionHelperInfos* GetActionHelper(const Node_Z* node);
    // The first prompt of the node at that offset (within 0.000001; null: none).
    ActionHelperInfos* GetActionHelper(const Node_Z* node, const Vec3f& offset);
    // Hidden = hide on every prompt of the node (given a bone: only on those of that bone).
    void HideAllHelpersOnNode(Node_Z* node, BoneNode_Z* bone, bool hide);
    // A prompt of the node (and that bone; null: any) exists and every such prompt is hidden.
    bool AreHelpersHidden(const Node_Z* node, const BoneNode_Z* bone) const;
    // Adds (or, removing, takes out) the prompts of the "ACTIONHELPER" nodes below root.
    void ParseHierarchy(const Node_ZHdl& root, bool removing);

    void Update(f32 dt) override;
    void Draw(const DrawInfo_Z& info) override;
    // The draw with a renderer, a view matrix (world to camera) and a frustum (null: no frustum
    // test) given.
    void DrawWith(Renderer_Z* rdr, const Mat4x4& view, const Frustrum_Z* frustum);

    s32 GetNbActionHelpers() const { return ArrayInfos.GetSize(); }
    ActionHelperInfos* GetActionHelperAt(s32 i) { return i >= 0 && i < ArrayInfos.GetSize() ? &ArrayInfos[i] : nullptr; }

    Game_ZHdl GameHdl;
    DynArray_Z<ActionHelperInfos, 4, 0, 0, 4> ArrayInfos;
    // The renderer the prompts draw with when the drawing info has none (tests).
    Renderer_Z* Rdr = nullptr;
    // The strips handed to the renderer by the last draw: sparkles and glyphs.
    s32 LastSparkles = 0;
    s32 LastGlyphs = 0;
    // The HideAllHelpersOnNode calls (diagnostics, tests).
    static inline s32 Calls = 0;

protected:
    // Whether prompts are drawn now: not while a cutscene plays, nor for a current player agent
    // that answers false to HasActionHelpers.
    virtual bool PromptsAllowed();
    // The shared HUD whose interface textures the sparkles use (null: none).
    virtual BaseInGameDatas_G* SharedHud();
    // The big font (null: none).
    virtual const Fonts_Z* BigFont();

private:
    // Takes out the prompts whose node no longer resolves.
    void DropLostNodes();
    static inline ActionHelper_G* Current = nullptr;
    // The hierarchy walk's pending subtrees, kept from walk to walk.
    DynArray_Z<Node_Z*, 64, 0, 0, 4> ParseStack;
    Vertex3D Quad[4] = {};
};
