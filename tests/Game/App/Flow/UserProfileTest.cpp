/*
 * Checks that loading a profile file adds the names of its top-level sections to the one shared
 * profile list, and that a file that is not there raises an error. A test sets the file name
 * before each load.
 */
#include "Game/App/Flow/UserProfile.h"

#include "Common/System/Exception.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> ProfileNames(const cUserProfile& profile)
{
    std::vector<std::string> names;
    for (int i = 0; i < profile.GetCount(); ++i)
        names.push_back(Str(profile.GetName(i)));
    return names;
}

class UserProfileTest : public testing::Test
{
protected:
    // The list is a single instance shared by the process, so names loaded in one test would still
    // be there in the next.
    void TearDown() override { cUserProfile::DeleteInstance(); }

    cTempTree tree;
    cDataRootGuard root{tree.Root()};
};
} // namespace

TEST_F(UserProfileTest, EachTopLevelSectionIsAProfileInFileOrder)
{
    tree.Write("profiles.inf", "[Zoltan]\n{\nLevel = 3\n[Nested]\n{\n}\n}\n[anna]\n{\n}\n");
    tree.Write("empty.inf", "Version = 1\n");
    cUserProfile* profile = cUserProfile::Instance();
    EXPECT_EQ(cUserProfile::Instance(), profile);
    profile->SetFileName("profiles.inf");
    profile->Load();
    EXPECT_EQ(ProfileNames(*profile), (std::vector<std::string>{"Zoltan", "anna"})) << "whatever the sections hold";

    profile->SetFileName("empty.inf");
    profile->Load();
    // Still the two names from the first file: a load does not clear the list.
    EXPECT_EQ(profile->GetCount(), 2) << "a file without sections adds nothing";

    profile->SetFileName("missing.inf");
    EXPECT_THROW(profile->Load(), cException);
}
