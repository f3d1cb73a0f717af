// The packer's pictures: small interface pictures drawn from a line of text (flat, a frame with a
// border and rounded corners, a disc, a ring segment, an arrow, a gradient) or read from a PNG, and
// the records that put them on the disc: a bitmap, a clamped material on it, its material
// animation and the material library "LoadMaterialLib" loads. Written through the record writers
// the tests share (Tests/Support/ResourceRecord.h). Errors are a message; nothing is added then.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "Tools/BigFile/BigFileWriter.h"

namespace pictures {

struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;  // rows from the top
};

// Reads "<width> <height> <kind> <parameters...>" and draws it. Sides are powers of two from 4 to
// 1024. Colours are 8 hex digits RRGGBBAA. Kinds:
//   flat C                                  one colour
//   frame FILL BORDER <border> <radius>     a rounded rectangle: border and radius in pixels
//   disc C [<soft>]                         a disc filling the picture, edge softened over soft pixels
//   ring C <inner> <outer> <from> <to>      a ring segment: radii as shares of the half side, angles
//                                           in degrees, 0 to the right, turning clockwise
//   arrow C <right|left|up|down>            a triangle pointing that way
//   gradient A B <horizontal|vertical>      from A to B
bool DrawPicture(std::istream& words, Picture& out, std::string& error);
// Reads a PNG (resampled to power-of-two sides as the level tool does).
bool ReadPicturePng(const std::string& path, Picture& out, std::string& error);

// The bitmap record of a picture (in the format the level tool chooses, with its reduced levels).
BigFileResource BitmapResource(const std::string& name, const Picture& picture);
// A material on a bitmap: clamped in both directions when clamp is set, blended.
BigFileResource MaterialResource(const std::string& name, const std::string& bitmap, bool clamp);
// The material animation of a material (the name interface code looks up).
BigFileResource MaterialAnimResource(const std::string& name, const std::string& material);
// A material library listing material animations; its resource name is the "LoadMaterialLib"
// path "DB:>" + library + ".VARNOBITMAP" ('\' becomes '>').
BigFileResource MaterialLibResource(const std::string& library, const std::vector<std::string>& anims);
std::string MaterialLibPath(const std::string& library);

}  // namespace pictures
