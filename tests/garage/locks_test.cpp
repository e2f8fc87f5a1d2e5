// The small lock and accessory components of the garage.
#include <gtest/gtest.h>

#include "garage/jeep_assets_implementation.h"
#include "garage/lock.h"
#include "garage/lock_controller.h"
#include "garage/vehicle_lock_controller.h"
#include "platform/scene/scene_object.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using engine::SceneObject;

// Adds nothing to the game fixture and builds no persistent services, so these components run with
// just the world, the store and the log.
class GarageLocksTest : public testing::GameTest {};

// For a vehicle only the value 1 means bought; a missing key, 0 and 2 all leave it locked.
TEST_F(GarageLocksTest, AVehicleUnlocksOnlyWhenItsKeyHoldsExactlyOne) {
  struct Case {
    const char* what;
    bool stored;
    int32_t value;
    bool lockedAfter;
  };
  const Case cases[] = {{"no key", false, 0, true}, {"bought", true, 1, false}, {"other value", true, 2, true},
                        {"zero", true, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case its own key, so no case sees another's.
    const int32_t id = static_cast<int32_t>(&c - cases);
    if (c.stored) prefs().setInt("4Jeep" + std::to_string(id), c.value);
    SceneObject& car = world().createObject("Car");
    car.setActive(false);
    auto& lock = car.addComponent<VehicleLockController>();
    // Starting locked means that an unlocked result can only come from the stored key.
    lock.islocked = true;
    lock.jeepNumer = 4;
    lock.prefix = "Jeep";
    lock.id = id;
    SceneObject& icon = world().createObject("LockIcon", &car);
    lock.LockIcon = &icon;
    car.setActive(true);  // enabling re-reads the key at once
    EXPECT_EQ(lock.islocked, c.lockedAfter);
    EXPECT_EQ(icon.activeSelf(), c.lockedAfter);
    EXPECT_TRUE(logs().contains("Cheking lock unlock......"));
    world().destroyImmediate(car);
  }
}

// LockIcon stays null, so the purchase has to work with no icon to hide. 50 coins less 20 leave
// 30, and -1 and 0 join to the key "-10".
TEST_F(GarageLocksTest, AVehicleWithoutLockIconStillBuysAndUnlocks) {
  prefs().setInt("TotalCoins", 50);
  auto& lock = world().createObject("Car").addComponent<VehicleLockController>();
  lock.islocked = true;
  lock.price = 20;
  lock.jeepNumer = -1;
  lock.id = 0;
  lock.Purchase();
  EXPECT_FALSE(lock.islocked);
  EXPECT_EQ(lock.totalCoins, 30);
  EXPECT_EQ(prefs().getInt("TotalCoins", 0), 30);
  EXPECT_EQ(prefs().getInt("-10", 0), 1) << "negative parts keep their minus sign";
}

// An accessory is less strict than a vehicle: 1, 5 and -3 all open it, and only the 0 in the list
// keeps it locked.
TEST_F(GarageLocksTest, AnAccessoryLockOpensForAnyNonZeroValueAndStoresItsPurchase) {
  for (int32_t stored : {0, 1, 5, -3}) {
    SCOPED_TRACE(stored);
    prefs().setInt("Paint2", stored);
    SceneObject& o = world().createObject("Item");
    o.setActive(false);
    auto& lock = o.addComponent<Lock>();
    lock.prefix = "Paint";
    lock.id = 2;
    o.setActive(true);
    EXPECT_EQ(lock.isLock, stored == 0);
    EXPECT_TRUE(logs().contains("What is prefix: Paint"));
    EXPECT_TRUE(logs().contains("what is unlocked: " + std::to_string(stored)));
    world().destroyImmediate(o);
  }
  // The loop left "Paint2" at -3, so reading 1 further down shows that Purchased wrote the key.
  auto& lock = world().createObject("Item").addComponent<Lock>();
  lock.prefix = "Paint";
  lock.id = 2;
  lock.isLock = true;
  lock.Purchased();
  EXPECT_FALSE(lock.isLock);
  EXPECT_EQ(prefs().getInt("Paint2", 0), 1);
  EXPECT_TRUE(logs().contains("prefix Paint id 2"));
  // The argument becomes the new lock state, so passing true locks the item again.
  lock.Unlock(true);
  EXPECT_TRUE(lock.isLock);
}

TEST_F(GarageLocksTest, TheColourMenuShowsBadgesAndOpensOnlyWhileLocked) {
  auto& menu = world().createObject("Colours").addComponent<LockController>();
  EXPECT_TRUE(menu.isColourLocked);
  SceneObject& panel = world().createObject("Menu");
  panel.setActive(false);
  menu.Menu = &panel;
  for (int i = 0; i < 2; ++i) {
    SceneObject& colour = world().createObject("Colour");
    // The badges start hidden, so finding them active proves that colourCheck turned them on.
    world().createObject("Badge", &colour).setActive(false);
    menu.colours.emplace_back(colour);
  }
  menu.colours.emplace_back();  // a colour the scene left empty is reported, not fatal
  menu.colourCheck();
  EXPECT_TRUE(menu.colours[0].get()->child(0)->activeSelf());
  EXPECT_TRUE(menu.colours[1].get()->child(0)->activeSelf());
  EXPECT_TRUE(logs().contains("LockController: colours[2] child 0 is missing"));
  // selectColour opens the panel only while this flag is true. The false case runs first, while
  // the panel is still hidden; after the true case it would prove nothing.
  menu.isColourLocked = false;
  menu.selectColour();
  EXPECT_FALSE(panel.activeSelf());
  menu.isColourLocked = true;
  menu.selectColour();
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(logs().contains("menu is open."));
}

// An index outside the three accessories, such as 3 or -1, is a valid way to hide them all.
TEST_F(GarageLocksTest, AssetShowShowsOneAccessoryOrNone) {
  auto& assets = world().createObject("Assets").addComponent<JeepAssetsImplementation>();
  for (int i = 0; i < 3; ++i) assets.JeepAssets.emplace_back(world().createObject("Asset"));
  auto shown = [&] {
    std::vector<bool> out;
    for (auto& a : assets.JeepAssets) out.push_back(a.get()->activeSelf());
    return out;
  };
  assets.AssetShow(1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  // Accessory 1 is still on show from the call before, so this also checks that the old one is
  // hidden.
  assets.AssetShow(3);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  assets.AssetShow(-1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace offroad
