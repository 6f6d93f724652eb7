// The identity of what is not a file, and the layout record's key file shared by two writers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_identity.h"
#include "platform/registry.h"
#include "platform/temp_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class DurableFiles : public testing::Test {
  protected:
    void SetUp() override {
        dir = platform::MakeUniqueDirectory(platform::TempDirectory(), "zentrik-durable-");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(DurableFiles, AFifoInAFilesPlaceHasNoIdentityAndDoesNotBlock) {
    const fs::path fifo = dir / "fifo.qvx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(platform::ReadFileIdentity(fifo).exists);
    EXPECT_FALSE(platform::ReadFileIdentity(dir / "missing.qvx").exists);
}

TEST_F(DurableFiles, TheKeyFileKeepsOtherWritersValuesAndItsLeftoversAreSwept) {
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const std::wstring key = L"Ostrel\\Zentrik2020\\test";
    const fs::path file = platform::Registry::KeyFile(dir, key);
    ASSERT_TRUE(platform::Registry::WriteString(key, L"EnvHomeDirectory", L"/home/u/work/"));
    // Another program adds a value between two writes of this one.
    std::ofstream(file, std::ios::app) << "PaneLayout=theirs\n";
    ASSERT_TRUE(platform::Registry::WriteString(key, L"MainFrameRect", L"1,2,300,400"));
    EXPECT_EQ(platform::Registry::ReadString(platform::RegistryRoot::CurrentUser, key,
                                             L"EnvHomeDirectory"),
              L"/home/u/work/");
    EXPECT_EQ(
        platform::Registry::ReadString(platform::RegistryRoot::CurrentUser, key, L"PaneLayout"),
        L"theirs");

    // A name its reader would refuse (beyond ASCII, or escaped with a backslash) is never
    // written, and the file stays as it was.
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    for (const wchar_t* name : {L"部品", L"a=b"}) {
        std::string reason;
        EXPECT_FALSE(platform::Registry::WriteString(key, name, L"x", &reason));
        EXPECT_NE(reason.find("its reader refuses"), std::string::npos) << reason;
    }
    EXPECT_EQ(bytes(), before);

    // Only the atomic writer's own temporary goes; names like it that the user gave stay.
    const fs::path folder = file.parent_path();
    const std::string mark = "zt999999999." + std::string(platform::ThisHostMark()) + "-abcdEFGH";
    for (const std::string& name : {"registryAb12Cd"s, ".registry.ini-" + mark, "registry.bak"s,
                                    "registryAb12Cde"s, "registrybackup"s, "registry202612"s,
                                    ".notes-" + mark}) {
        std::ofstream(folder / name) << "left";
    }
    EXPECT_EQ(platform::Registry::RemoveStaleTemporaries(key), 1);
    EXPECT_FALSE(fs::exists(folder / (".registry.ini-" + mark)));
    for (const std::string& name : {"registryAb12Cd"s, "registry.bak"s, "registryAb12Cde"s,
                                    "registrybackup"s, "registry202612"s, ".notes-" + mark}) {
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
    EXPECT_TRUE(fs::exists(file));

    // A key file that is a link, to a file or to a drive not mounted, is refused and left as
    // it is: nothing is written there, nor where it leads.
    const std::wstring linked = L"Ostrel\\Zentrik2020\\linked";
    const fs::path link = platform::Registry::KeyFile(dir, linked);
    fs::create_directories(link.parent_path());
    for (const fs::path& to : {file, dir / "unmounted" / "registry.ini"}) {
        fs::create_symlink(to, link);
        std::string reason;
        EXPECT_TRUE(platform::Registry::IsKeyRefused(linked)) << to;
        EXPECT_FALSE(platform::Registry::WriteString(linked, L"MainFrameRect", L"1,2,3,4", &reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_FALSE(platform::Registry::ReadString(platform::RegistryRoot::CurrentUser, linked,
                                                    L"EnvHomeDirectory"));
        fs::remove(link);
    }
    EXPECT_FALSE(fs::exists(dir / "unmounted"));
    EXPECT_EQ(platform::Registry::ReadString(platform::RegistryRoot::CurrentUser, key,
                                             L"MainFrameRect"),
              L"1,2,300,400");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
