#pragma once
// One level as data: what a level file under assets/levels/ holds once it is read
// and checked. The gameplay scene's builder turns it into the controller's level
// record and into the objects of the level's content root.
//
// Positions are given with y measured from the ground under them, so a layout
// stays put on the terrain when the terrain's noise is retuned.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace offroad {

struct PoseDef {
  engine::Vec3 position{0, 0, 0};  // x, z in world units; y above the ground
  engine::Vec3 rotation{0, 0, 0};  // Euler angles in degrees
};

// A raised dome or, with a negative height, a sunken basin: a summit, a pass's
// shoulders, a lake's bowl.
struct HillDef {
  engine::Vec2 center{0, 0};  // x, z
  float radius = 40;          // where it has faded out
  float height = 10;
};

// A river cut across the land. Where it crosses the track the road dips through a
// shallow ford; everywhere else the water is deep.
struct RiverDef {
  std::vector<engine::Vec2> path;  // x, z points along its course
  float width = 12;                // of the water at its surface
  float depth = 2.5f;              // of the deep water
  float bank = 1.2f;               // water surface below the road where it crosses (else below the land)
  float fordDepth = 0.35f;         // of the water over the road at the ford
};

// Still water standing in a hollow of the land: its bed is carved into a bowl under the
// surface, so the water deepens from the shore. Made from the level's water volumes.
struct LakeDef {
  engine::Vec2 center{0, 0};    // x, z
  engine::Vec2 halfSize{5, 5};  // of the water's footprint, along its own x and z
  float yawDeg = 0;             // the footprint's turn about the vertical
  float aboveGround = 0.2f;     // the surface over the uncarved ground at the centre
};

// A height field made from noise, with a road bed along a route.
struct TerrainDef {
  uint32_t seed = 1;
  float size = 256;            // side of the square, centred on the origin
  int resolution = 97;         // samples per side
  float heightScale = 6;       // noise amplitude, world units
  float frequency = 0.01f;     // of the first octave, cycles per world unit
  int octaves = 4;
  bool ridged = false;         // sharp crests and narrow valleys instead of rolling hills
  engine::Vec2 tilt{0, 0};     // rise of the land per metre along x and z: a valley side, a long climb
  std::vector<HillDef> hills;
  std::vector<engine::Vec2> track;  // x, z points of the route, in driving order
  float trackWidth = 12;       // band around the route: the road in its middle, shoulders beside it
  float trackFlatness = 0.8f;  // of the shoulders: 0 leaves them as the noise made them, 1 levels them
  // The road sunk this far below the land beside it (a canyon); negative raises it
  // above the land (a ridge or an embankment). The walls reach the land `wallWidth` out
  // from the band's edge.
  float trackDepth = 0;
  float wallWidth = 8;
  std::vector<RiverDef> rivers;
  std::vector<LakeDef> lakes;
};

enum class ChainKind {
  CheckPoint,        // `checkPoint`: driven through by the vehicle; the last one completes nothing
  CheckPointScript,  // `CheckPointScript`: walked through by the player on foot
  StonesScript,      // `StonesScript`: drops its stones; the last one completes the level
};

struct CheckpointDef {
  std::string name;
  PoseDef pose;
  engine::Vec3 size{10, 6, 2};      // trigger volume
  std::string next;                 // empty: last of its chain
  std::vector<std::string> stones;  // props shown when passed (StonesScript only)
};

struct CheckpointChainDef {
  ChainKind kind = ChainKind::CheckPoint;
  // A driven chain whose last gate completes the level when it is passed (the scene's
  // event on that gate), for a run that is the gates themselves, with no finish.
  bool completesLevel = false;
  std::string first;
  std::vector<CheckpointDef> points;  // in file order; links go through `next`
};

struct CollectibleDef {
  PoseDef pose;
};

struct CollectiblesDef {
  int32_t total = 0;  // items to take before the level completes
  std::vector<CollectibleDef> items;
};

struct TimeBonusDef {
  PoseDef pose;
  float seconds = 10;
};

// Reached by whatever carries the player's collider: the vehicle or the player on foot.
struct FinishDef {
  PoseDef pose;
  engine::Vec3 size{12, 6, 4};
};

enum class HazardKind {
  GroundVolume,  // a volume the vehicle must not enter (water, a ravine): fails 1 s after entry
  GroundBody,    // solid ground that fails the level at once on impact
  Animal,        // walks a path; hitting it fails the level 2 s later
  Ravine,        // solid floor at the bottom of a drop: landing on it fails the level 1.5 s later
};

struct HazardDef {
  HazardKind kind = HazardKind::GroundVolume;
  std::string name;
  PoseDef pose;
  engine::Vec3 size{10, 2, 10};
  std::vector<engine::Vec3> path;  // animal waypoints (y above ground)
  float speed = 2;                 // animal walking speed, units per second
};

struct BarrierDef {
  PoseDef pose;
  float width = 10;
};

enum class PropKind {
  Tree,
  Rock,
  Fence,
  Hut,
  House,
  Bridge,
  Key,     // a key that is only scenery (the collectibles are placed on their own)
  Marker,  // an amber waypoint that shows the player on foot where to go
  Windmill,  // a mast whose rotor turns
  Raft,      // a wooden raft that floats on water
};

// A prop that turns on its own axes at a steady rate.
struct SpinDef {
  engine::Vec3 axes{0, 1, 0};  // weight of each local axis
  float speedDegPerSec = 50;
};

// A prop that travels back and forth between its pose and `to`, and may turn.
struct MotionDef {
  engine::Vec3 to{0, 0, 0};  // the far end (y above the ground, like every position)
  float rate = 0.1f;         // one-way trips per second: 0.1 takes 10 s from end to end
  bool rotateX = false, rotateY = false, rotateZ = false;
  float rotationDeg = 0;     // per turn step (see ObjectionMovementHandler)
};

struct PropDef {
  PropKind kind = PropKind::Tree;
  std::string name;  // optional; needed when a stone list or the get-in list names it
  PoseDef pose;
  float scale = 1;
  bool hidden = false;  // starts hidden (stones that a checkpoint drops)
  bool spins = false;
  SpinDef spin;
  bool moves = false;
  MotionDef motion;
};

// How a completed level reaches its completion screen.
enum class EndSceneKind {
  None,     // straight to the screen
  Vehicle,  // the camera circles the vehicle where it stopped
  Set,      // a set at the end-scene pose shows a copy of the vehicle
};

struct LevelDef {
  std::string file;  // where it was read from, for messages
  int environment = 0;
  int level = 0;
  std::string title;
  std::string objective;
  float timeLimitSec = 120;
  // Time left (seconds) a completion needs for one, two and three stars, ascending.
  // From the file's `stars`, else derived from the time limit (defaultStarTimes).
  std::array<float, 3> starTimesLeftSec{0, 18, 36};
  bool startsOnFoot = false;
  PoseDef vehicleStart;
  PoseDef characterStart;
  PoseDef getInSpot;  // beside the parked vehicle (levels that start on foot)
  std::vector<PoseDef> cameraTour;  // the first pose opens the tour, the others are visited
  // Markers of a demonstrated way (a glowing arrow rests a second on each in turn), for
  // a stretch where the road alone does not show the way.
  std::vector<PoseDef> demoPath;
  PoseDef endScene;
  EndSceneKind endSceneKind = EndSceneKind::None;
  std::vector<PoseDef> treeSpawns;  // trees planted when the level's scene starts
  // Props of the walk to the parked vehicle, outside the level's content (which stays
  // hidden until the player gets in).
  std::vector<PropDef> walkProps;
  std::vector<std::string> hideOnGettingIn;  // prop names, of props or walkProps
  TerrainDef terrain;
  std::vector<CheckpointChainDef> chains;
  CollectiblesDef collectibles;
  std::vector<TimeBonusDef> timeBonuses;
  std::vector<FinishDef> finishes;
  std::vector<HazardDef> hazards;
  bool hasBarrier = false;
  BarrierDef barrier;
  std::vector<PropDef> props;
};

// What an environment holds besides its levels.
struct EnvironmentDef {
  std::string file;
  int environment = 0;
  // The environment whose level files this one plays (its own when -1); the free-driving
  // world is always the environment's own.
  int levelsFrom = -1;
  int levelCount = 10;
  TerrainDef freeTerrain;  // the free-driving world
  PoseDef freeStart;
  std::vector<PropDef> freeProps;
};

}  // namespace offroad
