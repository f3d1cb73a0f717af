/*
 * Checks the conversion between database paths, written with '>' separators and a "DB:" prefix,
 * and system paths with backslashes, together with the console commands that set the root folders.
 * Commands go through Console_Z::InterpCommand and leave their results in gData or in the class
 * manager, where the tests read them back. The conversion functions then use those roots. Path
 * splitting and completion against a base folder are checked from tables of cases.
 */
#include "Engine/Core/Path_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Sys_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

namespace {

// gtest builds a new fixture for each test, so console and classes start fresh. gData only borrows
// their addresses.
class Path_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, since it would otherwise undo the folders and pointers set below.
        // The console and class manager are in place before the commands are registered.
        ResetProgramState();
        std::strcpy(gData.CurDir, ".\\");
        std::strcpy(gData.AppPath, ".\\");
        console.Init();
        gData.Cons = &console;
        gData.ClassMgr = &classes;
        RegisterPathCommands();
    }
    // TearDown runs before the fixture's members are destroyed, so the reset happens while the
    // console and class manager still exist.
    void TearDown() override { ResetProgramState(); }
    s32 Run(const char* line) { return console.InterpCommand(line, 0); }
    // What reached the debug output and the console's message buffer.
    std::string Messages(const ReportCapture& report) const { return report.Text() + console.GetMessageBuffer(); }
    Console_Z console;
    ClassManager_Z classes;
};

TEST_F(Path_ZTest, SetDBPathCompletesAgainstTheCurrentFolder) {
    EXPECT_EQ(Run("SetDBPath data\\"), 1);
    // The argument is put in capitals, loses its closing backslash and gets the current folder in
    // front: "data\" becomes ".\DATA".
    EXPECT_STREQ(gData.DBPath, ".\\DATA");
    char sys[256];
    PathKDBToSys("DB:>LEVELS>X.DRV", sys);
    EXPECT_STREQ(sys, ".\\DATA\\LEVELS\\X.DRV");
    // Without the "DB:" prefix only the separators change and no root is added.
    PathKDBToSys("A>B.X", sys);
    EXPECT_STREQ(sys, "A\\B.X");
    // A wrong number of arguments answers 0 and leaves the earlier path in place.
    EXPECT_EQ(Run("SetDBPath"), 0);
    EXPECT_EQ(Run("SetDBPath a b"), 0);
    EXPECT_STREQ(gData.DBPath, ".\\DATA");
}

TEST_F(Path_ZTest, PathsThatLeaveTheirRootAreRefused) {
    ReportCapture report;
    // Covers a parent step, a drive, a server path and a leading backslash. In the last line the
    // first argument is acceptable and only the root is bad, yet the big file path must stay
    // empty, so nothing is stored before both are checked.
    for (const char* line : {"SetDBPath ..\\up", "SetDBPath D:\\DATA", "SetDBPath \\\\server\\x", "SetDFPath ..\\x",
                             "SetDFPath \\abs", "SetBFPath ..\\bf", "SetBFPath bf ..\\root"})
        EXPECT_EQ(Run(line), 0) << line;
    EXPECT_STREQ(gData.DBPath, "");
    EXPECT_STREQ(gData.DFPath, "");
    EXPECT_STREQ(classes.GetBigFilePath(), "");
    EXPECT_NE(Messages(report).find("SetDBPath refused: path outside its root (..\\up)"), std::string::npos);
}

TEST_F(Path_ZTest, SysToDBAndItsTwoMessages) {
    std::strcpy(gData.DBPath, ".\\DATA");
    char db[256];
    PathSysToDB(".\\DATA\\A\\B.X", db);
    EXPECT_STREQ(db, "DB:>A>B.X");
    PathSysToDB("", db);
    EXPECT_STREQ(db, "");
    ReportCapture report;
    // A path outside DBPath is still converted, but without "DB:" and with a message.
    PathSysToDB("OTHER\\C.X", db);
    EXPECT_STREQ(db, "OTHER>C.X");
    EXPECT_NE(Messages(report).find(">? File Access Outside DB Path OTHER\\C.X\r\n"), std::string::npos);
    // A nonzero value shows that the message leaves the error flags alone. The byte 0xE9 triggers
    // it and still passes unchanged into the result; the text quotes the path with its separators
    // converted but "DB:" not yet replaced.
    gData.ErrorFlags = 5;
    char sys[256];
    PathKDBToSys("DB:>caf\xE9>x.tga", sys);
    EXPECT_STREQ(sys, ".\\DATA\\caf\xE9\\x.tga");
    EXPECT_NE(Messages(report).find("Macintosh non supported file name : DB:\\caf\xE9\\x.tga\r\n"), std::string::npos);
    EXPECT_EQ(gData.ErrorFlags, 5u);
}

TEST_F(Path_ZTest, SplitPath) {
    struct Case {
        const char *path, *drive, *dir, *name, *ext;
    };
    // Only the last dot after the last backslash starts an extension, so "B.C\" stays whole in the
    // folder, and a name's leading dot, as in ".vsc", starts none.
    for (const Case& c : {Case{"D:\\X\\Y.Z", "D:", "\\X\\", "Y", ".Z"}, Case{"Y", "", "", "Y", ""},
                          Case{"A\\B.C\\D", "", "A\\B.C\\", "D", ""}, Case{".vsc", "", "", ".vsc", ""},
                          Case{"A\\F.TAR.GZ", "", "A\\", "F.TAR", ".GZ"}}) {
        // The "?" fill shows that absent parts are written as empty strings. An empty path,
        // checked below, writes nothing at all.
        char drive[256] = "?", dir[256] = "?", name[256] = "?", ext[256] = "?";
        SplitPath(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    char name[256] = "untouched";
    SplitPath("", nullptr, nullptr, name, nullptr);
    EXPECT_STREQ(name, "untouched");
}

TEST_F(Path_ZTest, GetAbsoluteFromPath) {
    struct Case {
        const char *path, *base, *out;
    };
    // The base counts up to its last backslash, so "A\B\file" acts as "A\B\" and "nobase" adds
    // nothing. Each leading "..\" removes one folder: "..\..\X" on "R\A\B\" drops B, then A,
    // giving "R\X". The base ".\" has no folder to remove, so there the "..\" stays.
    for (const Case& c : {Case{"DATA", ".\\", ".\\DATA"}, Case{".\\DATA", ".\\", ".\\DATA"},
                          Case{"D:\\DATA", ".\\", "D:\\DATA"}, Case{"..\\DATA", ".\\", "..\\DATA"},
                          Case{"..\\X", "A\\B\\", "A\\X"}, Case{"..\\..\\X", "R\\A\\B\\", "R\\X"},
                          Case{"AB", ".\\", "AB"}, Case{"A;B", ".\\", "A;B"}, Case{"\\\\S\\X", ".\\", "\\\\S\\X"},
                          Case{"DATA", "nobase", "DATA"}, Case{"DATA", "A\\B\\file", "A\\B\\DATA"}}) {
        char out[256];
        Sys_Z::GetAbsoluteFromPath(c.path, out, c.base);
        EXPECT_STREQ(out, c.out) << c.path << " on " << c.base;
    }
    // No size is passed, so the limit comes from the array's type: five characters and the
    // terminator fill the six bytes.
    char small[6];
    Sys_Z::GetAbsoluteFromPath("LONGNAME", small, ".\\");
    EXPECT_STREQ(small, ".\\LON");
}

TEST_F(Path_ZTest, AppPathFlatNames) {
    String_Z<256> out;
    EXPECT_FALSE(PathKDBToApp("User.vsc", out, true));
    EXPECT_STREQ(out, "User.vsc");
    // A flat name replaces each '>' by '#' behind the application folder and answers true. The
    // path starting with "." keeps real folders and answers false.
    EXPECT_TRUE(PathKDBToApp("A>B>F.EXT", out, false));
    EXPECT_STREQ(out, ".\\A#B#F.EXT");
    EXPECT_FALSE(PathKDBToApp(".>B>F.EXT", out, false));
    EXPECT_STREQ(out, ".\\B\\F.EXT");
}

TEST_F(Path_ZTest, BigFileFolderAndModes) {
    EXPECT_EQ(Run("SetBFPath"), 0);
    EXPECT_EQ(Run("SetBFPath world"), 1);
    // Unlike SetDBPath, the letter case is kept. An explicit root is stored as given, without ".\"
    // in front.
    EXPECT_STREQ(classes.GetBigFilePath(), ".\\world");
    EXPECT_STREQ(classes.GetBigFileRoot(), ".\\");
    EXPECT_EQ(Run("SetBFPath world root"), 1);
    EXPECT_STREQ(classes.GetBigFileRoot(), "root");
    EXPECT_EQ(Run("SetDFPath files"), 1);
    EXPECT_STREQ(gData.DFPath, "FILES");

    EXPECT_EQ(Run("EnableBF read"), 1);
    EXPECT_TRUE(classes.IsBigFileRead());
    EXPECT_FALSE(classes.IsBigFileWrite());
    // Read and write modes exclude each other, and the word's case does not matter. An unknown or
    // absent word answers 0 and keeps the current mode.
    EXPECT_EQ(Run("EnableBF WRITE"), 1);
    EXPECT_FALSE(classes.IsBigFileRead());
    EXPECT_TRUE(classes.IsBigFileWrite());
    EXPECT_EQ(Run("EnableBF Both"), 0);
    EXPECT_EQ(Run("EnableBF"), 0);
    EXPECT_TRUE(classes.IsBigFileWrite());
    EXPECT_FALSE(classes.IsBigFileRead());
}

}  // namespace
