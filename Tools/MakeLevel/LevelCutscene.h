// MakeLevel --cutscene: an in-level cutscene's packed file ("RTC\NAME.DRV") from a scene (its own
// nodes: meshes, the cameras) and a short text of what moves when (LevelCutscene.cpp). The file
// holds the scene's records as a level's, without a world (the game clones the nodes into the
// running level), and the cutscene resource "DB:>RTC>NAME_RTC.VRTC" that "LoadRtc" finds: the node
// table, the node and camera tracks, the characters and the timed messages.
//
// The text, one statement a line ('#' starts a comment; names are scene node names, or level nodes
// declared by "map"; positions in the engine's frame as the scene texts under Data/ give them, x
// right, y up, z forward, in metres: for the scene's nodes in the cutscene's frame (the level's, or
// the dummy's the cutscene is played on: the tool stores them in each node's parent's frame), for a
// "map" node in its own parent's; angles in degrees, yaw 0 looking along +z, 90 along +x;
// times in seconds):
//   duration SECONDS                      the cutscene's length (required, above 0)
//   map NODE                              a node of the running level the cutscene moves or names
//   place NODE TIME X Y Z [YAW]           the node stands there at that time (turned YAW about up)
//   look CAMERA TIME X Y Z TX TY TZ       the camera stands at X Y Z looking at TX TY TZ
//   fov CAMERA TIME DEGREES               the camera's horizontal field of view from that time
//   message TIME NUMBER [PARAM]           a message on the cutscene's own track
//   nodemessage NODE TIME NUMBER [PARAM]  a message on a node's track
//   cut TIME CAMERA                       the picture cuts to that camera (message 45)
//   character NODE OBJECT ANIMATION       the node shows OBJECT playing ANIMATION (resource names
//                                         of a library loaded before the cutscene, e.g. a figure's)
// Keys of one node are interpolated linearly between their times, which must not go back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/BigFile/BigFileWriter.h"
#include "Tools/MakeLevel/MakeLevel.h"

namespace level {

struct CutsceneText {
    struct Key {
        float Time = 0.0f;
        Vec3 Position = {0, 0, 0};
        bool Turns = false;         // a rotation key too
        bool Looks = false;         // the rotation aims at Target (a "look" key)
        float Yaw = 0.0f;           // degrees about up ("place")
        Vec3 Target = {0, 0, 0};    // ("look")
    };
    struct Track {
        std::string Node;
        std::vector<Key> Keys;
    };
    struct Fov {
        std::string Camera;
        float Time = 0.0f, Degrees = 0.0f;
    };
    struct Message {
        std::string Node;  // "" the cutscene's own track
        float Time = 0.0f;
        int32_t Number = 0;
        uint32_t Param = 0;
        std::string Name;  // a camera cut's camera
    };
    struct Character {
        std::string Node, Object, Animation;
    };
    float Duration = 0.0f;
    std::vector<std::string> MapNodes;
    std::vector<Track> Tracks;
    std::vector<Fov> Fovs;
    std::vector<Message> Messages;
    std::vector<Character> Characters;
};

// Reads the cutscene text (path names it in messages). False with error "PATH:LINE: what" on a
// word that is not a number, a statement it does not know, a missing duration, a time outside
// [0, duration], keys of one node going back in time, a message of 33 to 41 (those carry a resource).
bool ParseCutsceneText(const std::string& path, const std::string& text, CutsceneText& out, std::string& error);

// The cutscene resource's name for "LoadRtc ... RTC\NAME": "DB:>RTC>NAME_RTC.VRTC". The object's own
// name is NAME, by which the game knows the playing cutscene (its level's list, the missions' lines).
std::string CutsceneResourceName(const std::string& name);

// Writes the scene's records (no world) and the cutscene resource into writer. False with error set
// on a name the text gives that is neither a node of the scene nor a "map" node, a "look"/"fov"/"cut"
// on a node that is no camera, or a scene the level writer refuses.
bool WriteCutscene(const Options& options, const Scene& scene, const CutsceneText& text, const std::string& name,
                   BigFileWriter& writer, LevelBuild& build, std::string& error);

// Import the scene, read the text, write and save; nothing is written on any error.
bool MakeCutscene(const Options& options, const std::string& name, const std::string& textPath, std::string& error);

}  // namespace level
