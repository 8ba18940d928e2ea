// Missing scene references: one warning per component and field, naming object, type and field.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

namespace shop {
class Lamp : public engine::Component {};
}  // namespace shop

TEST(ReportMissing, OnceForEachComponentAndFieldWithObjectTypeAndField) {
    engine::Scene scene;
    auto& first = scene.CreateObject("Ceiling").AddComponent<shop::Lamp>();
    auto& second = scene.CreateObject("Ceiling").AddComponent<shop::Lamp>();
    engine::LogCapture log;
    first.ReportMissing("_bulb");
    first.ReportMissing("_bulb");
    first.ReportMissing("_switch");
    second.ReportMissing("_bulb");
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    EXPECT_EQ(log.Lines()[0].text, "Ceiling: Lamp._bulb is not set");
    EXPECT_EQ(log.Lines()[1].text, "Ceiling: Lamp._switch is not set");
    EXPECT_EQ(log.Lines()[2].text, "Ceiling: Lamp._bulb is not set");  // another lamp says it again
}

// A component with a fixed wording of its own keeps it, and still says it once per field.
TEST(ReportMissing, OwnWordingIsLoggedAsItStandsOncePerField) {
    engine::Scene scene;
    auto& lamp = scene.CreateObject("Ceiling").AddComponent<shop::Lamp>();
    engine::LogCapture log;
    lamp.ReportMissing("target", "No target set!");
    lamp.ReportMissing("target", "No target set!");
    lamp.ReportMissing("target");  // the same field: already said
    lamp.ReportMissing("targets", "No target set!");
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_EQ(log.Lines()[0].text, "No target set!");
    EXPECT_EQ(log.Lines()[1].text, "No target set!");
}

}  // namespace
