// The robot view on puppet files loaded through the asset manager: requests before the puppet
// is ready, the ready step, one-shot marker callbacks, the load bundle, part swaps on equipment
// changes, and a robot disposed while its files load.
#include "rivetfall/ui/screen/robot/Robot.hpp"

#include "rivetfall/ui/screen/robot/RobotTestSupport.hpp"
#include "tindrel/animation/puppet/ContainerComponent.hpp"

using platform::runtime::Value;
using rivetfall::ui::screen::robot::Robot;
using RobotTest = robottest::RobotTest;

TEST_F(RobotTest, RequestsMadeBeforeThePuppetExistsAreReplayedInOrderOnceItIsReady)
{
    struct Case {
        const char* name;
        std::function<void(Robot&)> requests;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"two plays: only the second", [](Robot& r) { r.playAnimation("a"); r.playAnimation("b"); }, {"b"}},
        {"a play and two queued: all three",
         [](Robot& r) {
             r.playAnimation("a");
             r.queueAnimation("b");
             r.queueAnimation("c");
         },
         {"a", "b", "c"}},
        {"none: idle_neutral", [](Robot&) {}, {"idle_neutral"}},
    };
    for (const Case& c : cases) {
        // Files already loaded would make the puppet at once, and requests would go to it.
        unloadPuppets();
        started.clear();
        int readyCalls = 0;
        auto robot = Robot::create(record(), [&readyCalls] { ++readyCalls; });
        c.requests(*robot);
        EXPECT_FALSE(robot->loaded()) << c.name;
        becomeReady(*robot);
        ASSERT_TRUE(robot->loaded()) << c.name;
        EXPECT_EQ(readyCalls, 1) << c.name;
        EXPECT_EQ(robot->puppet()->parent(), robot.get()) << c.name;
        listen(*robot);
        std::vector<std::string> shown;
        for (int i = 0; i < 14 && shown.size() < c.expected.size(); ++i) {
            const auto current = robot->puppet()->currentAnimation().value_or("");
            if (shown.empty() || shown.back() != current)
                shown.push_back(current);
            advance(*robot, 1);
        }
        EXPECT_EQ(shown, c.expected) << c.name;
        robot->dispose();
    }
}

TEST_F(RobotTest, AnArmedContactCallbackRunsOnceDespiteTwoMarkersAndNotAgainAfterItWasFired)
{
    auto robot = Robot::create(record());
    becomeReady(*robot);
    int calls = 0;
    std::vector<Value> seen;
    robot->playAnimation("attack", {.onStart = robot->setCallbackOnStart(
                                        "contact",
                                        [&](const std::vector<Value>& args) {
                                            ++calls;
                                            seen = args;
                                        },
                                        {Value(7)})});
    advance(*robot, 12);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].toInt(), 7);

    // A new request without arming: the markers of a second pass run nothing.
    robot->playAnimation("attack");
    advance(*robot, 12);
    EXPECT_EQ(calls, 1);
    robot->dispose();
}

TEST_F(RobotTest, TwoItemsSharingOneComponentMapFileGiveOneBundleEntry)
{
    auto info = record();
    info->setEquipment("head", item("head", "capA"));
    info->setEquipment("fistRight", item("fistRight", "capB"));
    auto robot = Robot::create(info);
    EXPECT_EQ(robot->loadFiles(), (std::vector<std::string>{"puppets/t.anm", "puppets/t.cmp", "puppets/eq.cmp"}));
    becomeReady(*robot);
    EXPECT_TRUE(robot->isSwappable());
    robot->dispose();
}

TEST_F(RobotTest, EquippingSwapsTheRobotsOwnPartsButAnotherRobotsEventChangesNothing)
{
    auto info = record();
    auto robot = Robot::create(info);
    becomeReady(*robot);
    const auto head = robot->puppet()->getComponent("head");
    ASSERT_NE(head, nullptr);

    auto other = record();
    other->setEquipment("head", item("head", "capA"));
    ASSERT_TRUE(loop.pumpUntil([] { return true; }, std::chrono::milliseconds(50)) || true);
    EXPECT_EQ(robot->puppet()->getComponent("head"), head);

    info->setEquipment("head", item("head", "capA"));
    ASSERT_TRUE(loop.pumpUntil([&] { return robot->puppet()->getComponent("head") != head; }, std::chrono::seconds(5)));

    // Taken off with no base item to fall back on: the point shows an empty part.
    const auto cap = robot->puppet()->getComponent("head");
    info->setEquipment("head", nullptr);
    EXPECT_NE(robot->puppet()->getComponent("head"), cap);
    EXPECT_NE(std::dynamic_pointer_cast<tindrel::animation::puppet::ContainerComponent>(
                  robot->puppet()->getComponent("head")),
              nullptr);
    robot->dispose();
}

TEST_F(RobotTest, ARobotDisposedWhileItsFilesLoadRunsNothingWhenTheyArrive)
{
    int readyCalls = 0;
    auto whileLoading = Robot::create(record(), [&readyCalls] { ++readyCalls; });
    whileLoading->playAnimation("a");
    whileLoading->dispose();
    // The same files for a live robot: once it is ready, the disposed one's load has had its turn.
    auto live = Robot::create(record());
    becomeReady(*live);
    EXPECT_EQ(whileLoading->puppet(), nullptr);

    // Disposed after its data loaded, before its puppet was ready.
    auto beforeReady = Robot::create(record(), [&readyCalls] { ++readyCalls; });
    ASSERT_TRUE(loop.pumpUntil([&] { return beforeReady->puppet() != nullptr; }, std::chrono::seconds(5)));
    beforeReady->dispose();
    gameLoop.tick();
    gameLoop.tick();
    EXPECT_EQ(readyCalls, 0);
    EXPECT_FALSE(beforeReady->loaded());
    EXPECT_EQ(beforeReady->numChildren(), 0);
    live->dispose();
}
