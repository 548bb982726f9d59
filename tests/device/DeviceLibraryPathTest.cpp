// Which device library the programs load.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "DeviceLibraryPath.h"
#include "ScopedVariable.h"

namespace {

namespace fs = std::filesystem;

TEST(DeviceLibraryPath, TheVariableChoosesAnotherLibraryAlwaysByFullPath) {
    const std::string working = fs::current_path().string();
    const struct {
        std::optional<std::string> variable;
        std::string exeFolder, loaded;
    } cases[] = {
        {std::nullopt, "/usr/lib/qm471/", "/usr/lib/qm471/libRH_Temp.so"},
        {"", "/usr/lib/qm471/", "/usr/lib/qm471/libRH_Temp.so"},
        {"/opt/vendor/libRH_Temp.so", "/usr/lib/qm471/", "/opt/vendor/libRH_Temp.so"},
        {"libvendor.so", "/usr/lib/qm471/", working + "/libvendor.so"},
        {std::nullopt, "", ""},
    };
    for (const auto &c : cases) {
        ScopedVariable variable("QM471_DEVICE_LIBRARY", c.variable);
        EXPECT_EQ(DeviceLibraryPath(c.exeFolder), c.loaded) << c.variable.value_or("(unset)");
    }
}

}  // namespace
