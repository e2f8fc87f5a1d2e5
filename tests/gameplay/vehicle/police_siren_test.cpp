// The siren lamps: dark at the start, blinking together while on, dark after stop.
#include "gameplay/vehicle/police_siren.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/graphics.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

const engine::Vec4 Red{1, 0, 0, 1};
const engine::Vec4 Blue{0, 0.3f, 1, 1};

// Keeps one material per lamp and reads the siren's state from their emission colours.
class PoliceSirenTest : public testing::GameTest {
 protected:
  PoliceSirenTest() {
    // The empty shader reference is enough, because the tests only set and read colours.
    m_red = engine::graphics(engine()).createMaterial("SirenRed", engine::Ref<engine::Shader>()).get();
    m_blue = engine::graphics(engine()).createMaterial("SirenBlue", engine::Ref<engine::Shader>()).get();
    m_red->setColor(PoliceSiren::BaseColor, Red);
    m_blue->setColor(PoliceSiren::BaseColor, Blue);
    // Whatever the lamps showed before, the siren starts dark.
    m_red->setColor(PoliceSiren::EmissionColor, Red);
    m_blue->setColor(PoliceSiren::EmissionColor, Blue);
    m_siren = &world().createObject("PoliceCar").addComponent<PoliceSiren>();
    // The materials are in place before the first frame, which is when the siren darkens them.
    m_siren->siren = {m_red, m_blue};
  }
  PoliceSiren& siren() { return *m_siren; }
  // "lit", "dark" or "mixed".
  std::string lamps() const {
    // A lamp counts as lit only when its emission equals its own base colour exactly, so a lamp
    // lit in the wrong colour ends up as "mixed".
    const bool redLit = m_red->color(PoliceSiren::EmissionColor) == Red;
    const bool blueLit = m_blue->color(PoliceSiren::EmissionColor) == Blue;
    const bool redDark = m_red->color(PoliceSiren::EmissionColor) == PoliceSiren::Dark;
    const bool blueDark = m_blue->color(PoliceSiren::EmissionColor) == PoliceSiren::Dark;
    if (redLit && blueLit) return "lit";
    if (redDark && blueDark) return "dark";
    return "mixed";
  }
  engine::Material& red() { return *m_red; }

 private:
  engine::Material* m_red = nullptr;
  engine::Material* m_blue = nullptr;
  PoliceSiren* m_siren = nullptr;
};

TEST_F(PoliceSirenTest, DarkAtTheFirstFrameThenBothLampsBlinkTogether) {
  runFrames(1);
  EXPECT_EQ(lamps(), "dark");
  siren().PlaySiren();
  // Sampled every 0.1 s: 0.2 s dark, 0.2 s lit, and so on.
  std::vector<std::string> seen;
  // The switches fall on the samples at 0.2, 0.4, 0.6 and 0.8 s, and each of those already shows
  // the new state. So 0.1 s is dark, 0.2 and 0.3 s are lit, 0.4 and 0.5 s are dark, and so on.
  for (int step = 0; step < 8; ++step) {
    runFrames(framesFor(0.1));
    seen.push_back(lamps());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"dark", "lit", "lit", "dark", "dark", "lit", "lit", "dark"}));
  EXPECT_EQ(red().color(PoliceSiren::BaseColor), Red) << "the base colour is only read";
}

TEST_F(PoliceSirenTest, StopDarkensTheLampsAndEndsTheBlinking) {
  runFrames(1);
  siren().PlaySiren();
  // 0.3 s lies in the middle of the lit phase from 0.2 to 0.4 s, so the stop below has something
  // to darken.
  runFrames(framesFor(0.3));
  ASSERT_EQ(lamps(), "lit");
  siren().StopSiren();
  EXPECT_EQ(lamps(), "dark");
  // A full second spans several phases, so a blink that was still running would have lit the lamps
  // again.
  runFrames(framesFor(1.0));
  EXPECT_EQ(lamps(), "dark");
  // Confirms that the blinking sequence has ended, not just that the lamps are dark.
  EXPECT_EQ(engine().sequences().runningCount(siren()), 0u);
}

TEST_F(PoliceSirenTest, BlinkingSlowsWithGameTime) {
  runFrames(1);
  siren().PlaySiren();
  engine().time().setTimeScale(0.5f);
  runFrames(framesFor(0.3));
  EXPECT_EQ(lamps(), "dark") << "0.3 s of real time is 0.15 s of game time";
  // Real time is now 0.5 s, which makes 0.25 s of game time and falls in the lit phase.
  runFrames(framesFor(0.2));
  EXPECT_EQ(lamps(), "lit");
}

TEST_F(PoliceSirenTest, MissingMaterialIsReportedOnceAndTheOtherLampStillBlinks) {
  // Emptied before the first frame, so the siren starts with one lamp only.
  siren().siren[1].reset();
  runFrames(1);
  siren().PlaySiren();
  runFrames(framesFor(1.0));
  // The siren has gone through several blink steps by now, yet the gap is logged a single time.
  EXPECT_EQ(logs().count("PoliceSiren: a siren material is missing"), 1u);
  runFrames(framesFor(0.1));  // somewhere in a lit phase within the next 0.4 s
  bool redLit = false;
  // Four samples 0.1 s apart span 0.3 s. A dark phase lasts 0.2 s, so at least one of them falls
  // in a lit phase.
  for (int k = 0; k < 4 && !redLit; ++k) {
    redLit = red().color(PoliceSiren::EmissionColor) == Red;
    runFrames(framesFor(0.1));
  }
  EXPECT_TRUE(redLit);
}

}  // namespace
}  // namespace offroad
