#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "engine/platform/GpuDevices.h"

namespace {

struct DeviceCase {
    const char* name;
    std::vector<std::string> nodes;  // files made in the folder
    bool gpu;
};

// What /dev/dri holds on a desktop with a GPU, with one only for display, and in a machine or
// container without any (the folder is then empty or missing).
TEST(GpuDevices, ARenderNodeOrACardIsAGpuAndNothingElseIs) {
    const DeviceCase cases[] = {
        {"render node and card", {"card0", "renderD128"}, true},
        {"a card alone", {"card1"}, true},
        {"a render node alone", {"renderD129"}, true},
        {"only the folder of links", {"by-path"}, false},
        {"empty", {}, false},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder dri("runner-dri");
        for (const std::string& node : c.nodes) std::ofstream(dri / node) << "";
        EXPECT_EQ(engine::holdsGpuDevice(dri.path()), c.gpu);
    }
    const TempFolder parent("runner-dri");
    EXPECT_FALSE(engine::holdsGpuDevice(parent / "missing")) << "no folder: no GPU, and no error";
}

}  // namespace
