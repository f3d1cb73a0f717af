// PlayAnim_Z: what the player does with the messages of its animations.
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/HandleManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"

// Runs the message records from first up to, but not including, last: each is stamped with this
// player's layers, skeleton, bone and node, acted on by its number, then passed to SendToAgent.
// The records are edited in place in the animation manager's table, so a stamp lasts until the
// next one. Numbers without a case still reach the agent. The sphere and spring cases use bone
// directly, so ranges holding them need a bone.
void PlayAnim_Z::ActOnMessages(s32 first, s32 last, BoneNode_Z* bone, bool cutShort) {
    if (!gGlobals.AnimationMgr || !gGlobals.AnimationMgr->GetRegMessage()) return;
    RegMessage_Z* records = gGlobals.AnimationMgr->GetRegMessage();
    Skel_Z* s = Skel;
    Node_Z* n = Node;
    for (s32 i = first; i < last; ++i) {
        RegMessage_Z& r = records[i];
        for (s32 l = 0; l < NbLayers; ++l) {
            r.AnimHdls[l] = Layers[l].Anim;
            r.Anims[l] = Layers[l].Anim;
        }
        r.Skel = s;
        r.Bone = bone;
        r.Node = n;
        r.NodeHdl = Node;
        switch (r.Number) {
        case MSG_SPHERE_ON: bone->EnableBoneFlag(0x80, false); break;
        case MSG_SPHERE_OFF: bone->DisableBoneFlag(0x80, false); break;
        case MSG_SPRING_OFF: bone->DisableBoneFlag(0x40, true); break;
        case MSG_SPRING_ON: bone->EnableBoneFlag(0x40, true); break;
        case MSG_MATERIAL_COLOR: {
            if (!s || !gGlobals.AnimationMgr) break;
            const s32 id = gGlobals.AnimationMgr->GetMaterialByName(r.Name);
            DynArray_Z<Material_ZHdl, 32, 1, 1, 4>& materials = s->GetMaterials();
            // The id indexes this skeleton's own materials, so one outside its range changes
            // nothing; the break leaves only the switch and the message is still sent.
            if (id < 0 || id >= materials.GetSize()) break;
            if (Material_Z* m = materials[id]) {
                // Param packs red, green and blue from high to low byte: 0xFF8000 gives 1.0, about
                // 0.502 and 0. Alpha is left alone.
                m->Diffuse.r = static_cast<f32>((r.Param >> 16) & 0xFF) / 255.0f;
                m->Diffuse.g = static_cast<f32>((r.Param >> 8) & 0xFF) / 255.0f;
                m->Diffuse.b = static_cast<f32>(r.Param & 0xFF) / 255.0f;
            }
            break;
        }
        case MSG_PLAY_SOUND: {
            if (cutShort) break;
            Sound_ZHdl sound(HandleManager_Z::U32ToHandle(r.Param));
            if (!sound.GetPtr()) break;
            // With flag 0x80 the sound plays about half the time; a number is drawn only when the
            // flag is set, so other sounds leave the random sequence untouched.
            if ((r.Flags & 0x80) && Random() > 0.5f) break;
            if (SoundManager_Z* m = gGlobals.SoundMgr) {
                m->PlaySound(sound, r.Flags, Node, bone);
                m->SetVolumeFactor(r.Value, sound, Node, bone, -1);
            }
            break;
        }
        case MSG_STOP_SOUND: {
            Sound_ZHdl sound(HandleManager_Z::U32ToHandle(r.Param));
            Sound_Z* snd = sound;
            if (!snd) break;
            const bool flag2 = (snd->Flags & SOUND_FLAG_LOOP) != 0;
            // When cut short, only a looping sound is stopped, as it would not end by itself;
            // others play out.
            if (cutShort && !flag2) break;
            if (SoundManager_Z* m = gGlobals.SoundMgr) m->StopSound(sound, Node, flag2 ? 1.0f : -1.0f);
            break;
        }
        default: break;
        }
        // Adding the table's maximum marks a cut-short message: with a maximum of 100, record 5 is
        // sent as 105 instead of 5.
        SendToAgent(r.Number, static_cast<f32>(cutShort ? i + gGlobals.AnimationMgr->GetMaxRegMessage() : i));
    }
}
