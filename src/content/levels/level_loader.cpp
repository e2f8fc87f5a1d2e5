/*
 * Turns the JSON text of levels and environments into checked LevelDef and EnvironmentDef records,
 * or into one LevelError with the file, level and field at fault. Text is parsed first, then read
 * object by object through Fields; parseLevel and parseEnvironment catch what is thrown below them
 * and hand it back in their result. The terrain is read before the positions, because its size
 * bounds them, and the props before the chains that name them. loadLevelSet stops at the first
 * problem, while checkLevels goes on from file to file and counts what it reports.
 */
#include "content/levels/level_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/json_fields.h"
#include "content/levels/level_objective.h"
#include "platform/core/asset_reader.h"
#include "platform/core/file_read.h"
#include "state/level_records.h"

namespace offroad {

namespace {

using data::bad;
using data::element;
using data::FieldError;
using data::Fields;
using data::json;
using data::member;
using data::typeText;
namespace fs = std::filesystem;

// An error in one number names its index: [1, "a", 3] as the vehicle's start position is reported
// at vehicleStart.position[1]. A value of exactly ±limit is accepted.
engine::Vec3 vec3(const json& v, const std::string& path, double limit) {
  if (!v.is_array() || v.size() != 3) bad(path, "must be a list of three numbers");
  engine::Vec3 out;
  for (size_t i = 0; i < 3; ++i) {
    if (!v[i].is_number()) bad(element(path, i), fmt::format("must be a number, not {}", typeText(v[i])));
    double d = v[i].get<double>();
    if (!std::isfinite(d) || std::abs(d) > limit) bad(element(path, i), fmt::format("is {}, must lie within ±{}", d, limit));
    out[static_cast<int>(i)] = static_cast<float>(d);
  }
  return out;
}

// The second number is a z coordinate but is stored in the vector's y, so code that checks or uses
// these points must read p.y as z.
engine::Vec2 vec2(const json& v, const std::string& path, double limit) {
  if (!v.is_array() || v.size() != 2) bad(path, "must be a list of two numbers (x, z)");
  engine::Vec2 out;
  for (size_t i = 0; i < 2; ++i) {
    if (!v[i].is_number()) bad(element(path, i), fmt::format("must be a number, not {}", typeText(v[i])));
    double d = v[i].get<double>();
    if (!std::isfinite(d) || std::abs(d) > limit) bad(element(path, i), fmt::format("is {}, must lie within ±{}", d, limit));
    out[static_cast<int>(i)] = static_cast<float>(d);
  }
  return out;
}

// A first, coarse limit for coordinates, applied while a vector is read; the terrain's own edge is
// tested afterwards and is the tighter of the two.
constexpr double WorldLimit = 10000;
constexpr double SizeLimit = 1000;

// Where positions may lie: inside the level's terrain. Set once the terrain is read.
struct Bounds {
  // With this default a Bounds refuses nothing that the WorldLimit check has let through.
  float half = static_cast<float>(WorldLimit);
};

// Height is left out, as y is measured from the ground. A terrain of size 256 gives half = 128, so
// x = 128 is still inside and x = 129 is not.
void checkInside(const engine::Vec3& p, const std::string& path, const Bounds& b) {
  if (std::abs(p.x) > b.half || std::abs(p.z) > b.half)
    bad(path, fmt::format("({}, {}) lies outside the terrain, which spans ±{} on x and z", p.x, p.z, b.half));
}

// Works on a Fields the caller has made, so props, checkpoints, finishes and hazards can carry a
// pose beside their other fields. The caller's list of known names must hold "position" and
// "rotation", or the constructor would refuse them as misspelt.
PoseDef poseFrom(const Fields& f, const Bounds& b) {
  PoseDef p;
  p.position = vec3(f.required("position"), f.at("position"), WorldLimit);
  checkInside(p.position, f.at("position"), b);
  // Without a rotation the pose keeps its default of zero on each axis.
  if (f.has("rotation")) p.rotation = vec3(f.required("rotation"), f.at("rotation"), 3600);
  return p;
}

// For objects that are a pose and nothing else: any further field is an error.
PoseDef pose(const json& j, const std::string& path, const Bounds& b) {
  Fields f(j, path, {"position", "rotation"});
  return poseFrom(f, b);
}

// The fallback is returned unchecked; callers pass the default size of the struct they are
// filling.
engine::Vec3 sizeFrom(const Fields& f, engine::Vec3 fallback) {
  if (!f.has("size")) return fallback;
  engine::Vec3 s = vec3(f.required("size"), f.at("size"), SizeLimit);
  // vec3 lets zero and negative numbers through, so each side is tested here, after narrowing to
  // float. A number too small for a float has become 0 by then and is refused as well.
  for (int i = 0; i < 3; ++i)
    if (s[i] <= 0) bad(element(f.at("size"), static_cast<size_t>(i)), fmt::format("is {}, must be above 0", s[i]));
  return s;
}

// Three times left, ascending, each within the countdown's range: a later star never
// asks for less time left than an earlier one.
std::array<float, 3> starTimes(const json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 3) bad(path, "must be a list of three times left, for one, two and three stars");
  std::array<float, 3> out{};
  for (size_t i = 0; i < 3; ++i) {
    const std::string at = element(path, i);
    if (!j[i].is_number()) bad(at, fmt::format("must be a number, not {}", typeText(j[i])));
    const double v = j[i].get<double>();
    if (!std::isfinite(v) || v < 0 || v > 3599) bad(at, fmt::format("is {}, must lie from 0 to 3599", v));
    out[i] = static_cast<float>(v);
    // Equal neighbours are allowed: [0, 18, 18] passes, while [0, 18, 17] is refused at stars[2].
    if (i > 0 && out[i] < out[i - 1]) bad(at, fmt::format("is {}, less than the star before it ({})", v, out[i - 1]));
  }
  return out;
}

// Serves both a level's terrain and the free-driving one, which is why the path is passed in. The
// `lakes` of the result stay empty here, since they are no field of the file; level adds them from
// the water hazards.
TerrainDef terrain(const json& j, const std::string& path) {
  Fields f(j, path,
           {"seed", "size", "resolution", "heightScale", "frequency", "octaves", "ridged", "tilt", "hills", "track",
            "trackWidth", "trackFlatness", "trackDepth", "wallWidth", "rivers"});
  TerrainDef t;
  // The bounds keep the seed positive and within int32_t, so the cast to unsigned changes nothing.
  t.seed = static_cast<uint32_t>(f.integer("seed", std::nullopt, 0, 1 << 30));
  // Must be read before any point of the track, hills or rivers, because `inside` measures them
  // against it.
  t.size = static_cast<float>(f.number("size", 256, 32, 4096));
  t.resolution = f.integer("resolution", 97, 2, 513);
  t.heightScale = static_cast<float>(f.number("heightScale", 6, 0, 200));
  t.frequency = static_cast<float>(f.positive("frequency", 0.01, 1));
  t.octaves = f.integer("octaves", 4, 1, 8);
  t.trackWidth = static_cast<float>(f.positive("trackWidth", 12, 200));
  t.trackFlatness = static_cast<float>(f.number("trackFlatness", 0.8, 0, 1));
  t.ridged = f.boolean("ridged", false);
  // Each part of the tilt lies within ±1, so the land rises at most one unit per unit of distance
  // along each axis.
  if (f.has("tilt")) {
    t.tilt = vec2(f.required("tilt"), f.at("tilt"), 1);
  }
  t.trackDepth = static_cast<float>(f.number("trackDepth", 0, -100, 100));
  t.wallWidth = static_cast<float>(f.positive("wallWidth", 8, 200));
  // The flat counterpart of checkInside, for [x, z] points. It sees `t` by reference and uses the
  // size in force when it is called: with the default size of 256, [130, 0] is refused.
  auto inside = [&](const json& v, const std::string& at) {
    engine::Vec2 p = vec2(v, at, WorldLimit);
    if (std::abs(p.x) > t.size / 2 || std::abs(p.y) > t.size / 2)
      bad(at, fmt::format("({}, {}) lies outside the terrain, which spans ±{}", p.x, p.y, t.size / 2));
    return p;
  };
  const json& track = f.list("track");
  for (size_t i = 0; i < track.size(); ++i) t.track.push_back(inside(track[i], element(f.at("track"), i)));
  const json& hills = f.list("hills");
  for (size_t i = 0; i < hills.size(); ++i) {
    Fields hf(hills[i], element(f.at("hills"), i), {"center", "radius", "height"});
    HillDef h;
    // Only the centre has to lie on the terrain; the radius may carry the hill past the edge.
    h.center = inside(hf.required("center"), hf.at("center"));
    h.radius = static_cast<float>(hf.positive("radius", std::nullopt, 4096));
    h.height = static_cast<float>(hf.number("height", std::nullopt, -200, 200));
    t.hills.push_back(h);
  }
  const json& rivers = f.list("rivers");
  for (size_t i = 0; i < rivers.size(); ++i) {
    Fields rf(rivers[i], element(f.at("rivers"), i), {"path", "width", "depth", "bank", "fordDepth"});
    RiverDef r;
    const json& path = rf.required("path");
    // The type is tested before the size, and a course needs two points to have a direction.
    if (!path.is_array() || path.size() < 2) bad(rf.at("path"), "must be a list of at least two [x, z] points");
    for (size_t p = 0; p < path.size(); ++p) r.path.push_back(inside(path[p], element(rf.at("path"), p)));
    r.width = static_cast<float>(rf.positive("width", 12, 200));
    r.depth = static_cast<float>(rf.positive("depth", 2.5, 50));
    r.bank = static_cast<float>(rf.number("bank", 1.2, 0, 50));
    r.fordDepth = static_cast<float>(rf.number("fordDepth", 0.35, 0, 2));
    // Also compares defaults: a river with depth 0.3 and no fordDepth gets 0.35 for the ford and
    // is refused at fordDepth, although the file never names that field.
    if (r.fordDepth >= r.depth) bad(rf.at("fordDepth"), fmt::format("is {}, must be below the river's depth {}", r.fordDepth, r.depth));
    t.rivers.push_back(std::move(r));
  }
  return t;
}

// Names are matched exactly, case included. The error text repeats the list of kinds by hand, so a
// new kind has to be added to the map and to the message.
PropKind propKind(const std::string& s, const std::string& path) {
  static const std::map<std::string, PropKind> kinds = {
      {"tree", PropKind::Tree},     {"rock", PropKind::Rock}, {"fence", PropKind::Fence},  {"hut", PropKind::Hut},
      {"house", PropKind::House},   {"bridge", PropKind::Bridge}, {"key", PropKind::Key},
      {"marker", PropKind::Marker}, {"windmill", PropKind::Windmill}, {"raft", PropKind::Raft}};
  auto it = kinds.find(s);
  if (it == kinds.end())
    bad(path, fmt::format("\"{}\" is not a prop kind (tree, rock, fence, hut, house, bridge, key, marker, windmill, raft)", s));
  return it->second;
}

// Reads any prop list: a level's props, its walkProps and the free-driving world's props. Names
// are not checked for duplicates here; level claims them once the list is back.
std::vector<PropDef> props(const json& list, const std::string& path, const Bounds& b) {
  std::vector<PropDef> out;
  for (size_t i = 0; i < list.size(); ++i) {
    Fields f(list[i], element(path, i), {"kind", "name", "position", "rotation", "scale", "hidden", "spin", "motion"});
    PropDef p;
    p.kind = propKind(f.text("kind", nullptr), f.at("kind"));
    // Leaving the name out gives an empty one, which means unnamed; writing "" in the file is an
    // error, because text refuses an empty value by default.
    p.name = f.text("name", "");
    p.pose = poseFrom(f, b);
    p.scale = static_cast<float>(f.positive("scale", 1, 100));
    p.hidden = f.boolean("hidden", false);
    // The presence of the object is what makes the prop spin: an empty one turns it about its y
    // axis at 50 degrees per second, the defaults.
    if (f.has("spin")) {
      Fields sf(f.required("spin"), f.at("spin"), {"axes", "speed"});
      p.spins = true;
      if (sf.has("axes")) p.spin.axes = vec3(sf.required("axes"), sf.at("axes"), 1);
      p.spin.speedDegPerSec = static_cast<float>(sf.number("speed", 50, -3600, 3600));
    }
    if (f.has("motion")) {
      Fields mf(f.required("motion"), f.at("motion"), {"to", "rate", "rotate", "rotationSpeed"});
      p.moves = true;
      // The far end is required and has to lie on the terrain, just like the prop's own position.
      p.motion.to = vec3(mf.required("to"), mf.at("to"), WorldLimit);
      checkInside(p.motion.to, mf.at("to"), b);
      p.motion.rate = static_cast<float>(mf.number("rate", 0.1, 0, 10));
      const json& rotate = mf.list("rotate");
      // An absent list and a written [] both arrive empty and leave the three turn flags false.
      if (!rotate.empty()) {
        // The size is tested first, so the indexes 0 to 2 are known to exist when their types are
        // looked at.
        if (rotate.size() != 3 || !rotate[0].is_boolean() || !rotate[1].is_boolean() || !rotate[2].is_boolean())
          bad(mf.at("rotate"), "must be a list of three true or false values (x, y, z)");
        p.motion.rotateX = rotate[0].get<bool>();
        p.motion.rotateY = rotate[1].get<bool>();
        p.motion.rotateZ = rotate[2].get<bool>();
      }
      p.motion.rotationDeg = static_cast<float>(mf.number("rotationSpeed", 0, -3600, 3600));
    }
    out.push_back(std::move(p));
  }
  return out;
}

ChainKind chainKind(const std::string& s, const std::string& path) {
  if (s == "checkPoint") return ChainKind::CheckPoint;
  if (s == "CheckPointScript") return ChainKind::CheckPointScript;
  if (s == "StonesScript") return ChainKind::StonesScript;
  // bad is declared [[noreturn]], so no return has to follow it; hazardKind ends the same way.
  bad(path, fmt::format("\"{}\" is not a chain kind (checkPoint, CheckPointScript, StonesScript)", s));
}

HazardKind hazardKind(const std::string& s, const std::string& path) {
  if (s == "groundVolume") return HazardKind::GroundVolume;
  if (s == "groundBody") return HazardKind::GroundBody;
  if (s == "animal") return HazardKind::Animal;
  if (s == "ravine") return HazardKind::Ravine;
  bad(path, fmt::format("\"{}\" is not a hazard kind (groundVolume, groundBody, animal, ravine)", s));
}

// Follows a chain's links from its first checkpoint: it must end, and reach every point.
void checkChain(const CheckpointChainDef& c, const std::string& path) {
  // Maps each checkpoint name to its index in `points`. Names are already non-empty and unique
  // here, because chain reads them as required texts and claims them before it calls this, so no
  // entry overwrites another.
  std::map<std::string, size_t> byName;
  for (size_t i = 0; i < c.points.size(); ++i) byName[c.points[i].name] = i;
  if (!byName.count(c.first))
    bad(member(path, "first"), fmt::format("\"{}\" names no checkpoint of this chain", c.first));
  // All links are tested before the walk below. That way the lookup byName[at] always finds an
  // entry; with an unknown name it would insert index 0 and go on from the wrong checkpoint.
  for (size_t i = 0; i < c.points.size(); ++i) {
    const auto& p = c.points[i];
    if (!p.next.empty() && !byName.count(p.next))
      bad(member(element(member(path, "points"), i), "next"),
          fmt::format("\"{}\" names no checkpoint of this chain", p.next));
  }
  std::set<std::string> seen;
  std::string at = c.first;
  // An empty `next` ends the walk. For A to B to A, the set holds A and B when A turns up again,
  // the insert fails and the error points at A.
  while (!at.empty()) {
    size_t i = byName[at];
    if (!seen.insert(at).second)
      bad(member(element(member(path, "points"), i), "name"),
          fmt::format("the chain does not end: it comes back to \"{}\"", at));
    at = c.points[i].next;
  }
  // With A leading to B and a third point C that nothing links to, the walk has seen A and B, and
  // C is reported.
  for (size_t i = 0; i < c.points.size(); ++i)
    if (!seen.count(c.points[i].name))
      bad(member(element(member(path, "points"), i), "name"),
          fmt::format("\"{}\" is never reached from the chain's first checkpoint \"{}\"", c.points[i].name, c.first));
}

// The names a level gives its things (props, checkpoints, hazards): each used once, so
// that stone lists and the get-in list find what they mean.
class LevelNames {
 public:
  // Tests and records in one step, so claims have to run in file reading order for the later of
  // two equal names to be the one reported. Empty names are not recorded, so a level may hold
  // several unnamed props.
  void claim(const std::string& name, const std::string& path) {
    if (!name.empty() && !m_names.insert(name).second)
      bad(path, fmt::format("\"{}\" is used by two things of this level", name));
  }
  bool has(const std::string& name) const { return m_names.count(name) > 0; }

 private:
  std::set<std::string> m_names;
};

// The level's identity, texts, time limits and way of starting.
void readHeader(const Fields& f, int expectedEnvironment, int expectedLevel, int levelCount, int& levelSeen,
                LevelDef& d) {
  // Read with a much wider range than a level may have, so that a wrong number still reaches
  // levelSeen and the exact message below.
  d.level = f.integer("level", std::nullopt, -(1 << 30), 1 << 30);
  // Set before the checks: when one of them throws, `d` is lost, and parseLevel takes the level
  // for its error from this reference.
  levelSeen = d.level;
  if (d.level < 0 || d.level >= levelCount)
    bad("level", fmt::format("is {}, outside this environment's levels 0 to {}", d.level, levelCount - 1));
  // A negative expected number switches the comparison off, as it does for the environment below.
  if (expectedLevel >= 0 && d.level != expectedLevel)
    bad("level", fmt::format("is {}, but the file's name says level {}", d.level, expectedLevel));
  d.environment = f.integer("environment", std::nullopt, 0, 1000);
  if (expectedEnvironment >= 0 && d.environment != expectedEnvironment)
    bad("environment", fmt::format("is {}, but the file lies in environment {}'s folder", d.environment, expectedEnvironment));
  // A null fallback makes the text required, and an empty one is refused too.
  d.title = f.text("title", nullptr);
  d.objective = f.text("objective", nullptr);
  // An hour or more would not fit the countdown's minutes-and-seconds display.
  d.timeLimitSec = static_cast<float>(f.positive("timeLimitSec", std::nullopt, 3599));
  // The derived times need the time limit, so it has to be read before this line.
  d.starTimesLeftSec = f.has("stars") ? starTimes(f.required("stars"), f.at("stars")) : defaultStarTimes(d.timeLimitSec);
  d.startsOnFoot = f.boolean("startsOnFoot", false);
}

// Where the vehicle and the character start, the opening tour, the end scene and the
// trees' spawn points.
void readPoses(const Fields& f, const Bounds& b, LevelDef& d) {
  // The paths are written out because these fields lie in the file's root object, whose own path
  // is empty.
  d.vehicleStart = pose(f.required("vehicleStart"), "vehicleStart", b);
  // A level that starts on foot needs both poses. Otherwise a character start is optional, and a
  // get-in spot is an error instead of being ignored.
  if (d.startsOnFoot) {
    d.characterStart = pose(f.required("characterStart"), "characterStart", b);
    d.getInSpot = pose(f.required("getInSpot"), "getInSpot", b);
  } else {
    if (f.has("characterStart")) d.characterStart = pose(f.required("characterStart"), "characterStart", b);
    if (f.has("getInSpot")) bad("getInSpot", "only levels with \"startsOnFoot\" have a get-in spot");
  }
  // An absent list comes back empty, so levels without a tour, a demonstrated way or tree spawns
  // need no special case.
  const json& tour = f.list("cameraTour");
  for (size_t i = 0; i < tour.size(); ++i) d.cameraTour.push_back(pose(tour[i], element("cameraTour", i), b));
  const json& demo = f.list("demoPath");
  for (size_t i = 0; i < demo.size(); ++i) d.demoPath.push_back(pose(demo[i], element("demoPath", i), b));
  if (f.has("endScene")) {
    Fields ef(f.required("endScene"), "endScene", {"kind", "position", "rotation"});
    // The position is required as soon as the object is there, even when its kind is "none".
    d.endScene = poseFrom(ef, b);
    // Leaving the kind out counts as "none" and keeps the default EndSceneKind::None, so the pose
    // is stored but no end scene is chosen.
    const std::string kind = ef.text("kind", "none");
    if (kind == "vehicle") {
      d.endSceneKind = EndSceneKind::Vehicle;
    } else if (kind == "set") {
      d.endSceneKind = EndSceneKind::Set;
    } else if (kind != "none") {
      bad(ef.at("kind"), fmt::format("\"{}\" is not an end scene (none, vehicle, set)", kind));
    }
  }
  const json& spawns = f.list("treeSpawns");
  for (size_t i = 0; i < spawns.size(); ++i) d.treeSpawns.push_back(pose(spawns[i], element("treeSpawns", i), b));
}

// The props a StonesScript checkpoint shows when passed: hidden props of the level.
std::vector<std::string> stones(const Fields& pf, ChainKind kind, const std::vector<PropDef>& props) {
  std::vector<std::string> out;
  const json& list = pf.list("stones");
  // An empty list is accepted on any chain kind; the error concerns stones that are actually
  // listed.
  if (!list.empty() && kind != ChainKind::StonesScript) bad(pf.at("stones"), "only StonesScript checkpoints drop stones");
  for (size_t s = 0; s < list.size(); ++s) {
    std::string spath = element(pf.at("stones"), s);
    if (!list[s].is_string()) bad(spath, "must be a prop's name");
    auto name = list[s].get<std::string>();
    // Looks through the props handed in, which are the level's own and not its walkProps, so a
    // stone cannot name a prop of the walk.
    auto it = std::find_if(props.begin(), props.end(), [&](const PropDef& pr) { return pr.name == name; });
    if (it == props.end()) bad(spath, fmt::format("\"{}\" names no prop of this level", name));
    if (!it->hidden) bad(spath, fmt::format("prop \"{}\" must start hidden to be dropped", name));
    out.push_back(name);
  }
  return out;
}

CheckpointChainDef chain(const json& j, const std::string& path, const Bounds& b, const LevelDef& d,
                         LevelNames& names) {
  // Needs `d` with startsOnFoot and the props already filled in, and adds its checkpoint names to
  // those the level has claimed so far.
  Fields cf(j, path, {"kind", "first", "points", "completesLevel"});
  CheckpointChainDef c;
  c.kind = chainKind(cf.text("kind", nullptr), cf.at("kind"));
  c.completesLevel = cf.boolean("completesLevel", false);
  // Refuses the flag on the other kinds instead of ignoring it, so a true value is found on driven
  // chains only.
  if (c.completesLevel && c.kind != ChainKind::CheckPoint)
    bad(cf.at("completesLevel"), "only a checkPoint chain is made to complete the level (a StonesScript chain does by itself)");
  const json& points = cf.required("points");
  if (!points.is_array() || points.empty()) bad(cf.at("points"), "must be a list of at least one checkpoint");
  for (size_t i = 0; i < points.size(); ++i) {
    Fields pf(points[i], element(cf.at("points"), i), {"name", "position", "rotation", "size", "next", "stones"});
    CheckpointDef p;
    p.name = pf.text("name", nullptr);
    names.claim(p.name, pf.at("name"));
    p.pose = poseFrom(pf, b);
    // p.size still holds the struct's default at this point, which is what a checkpoint without a
    // size keeps.
    p.size = sizeFrom(pf, p.size);
    p.next = pf.text("next", "");
    p.stones = stones(pf, c.kind, d.props);
    c.points.push_back(std::move(p));
  }
  // Without "first" the chain starts at the first point in the file. The check above has made sure
  // that there is one, so front() is valid.
  c.first = cf.text("first", c.points.front().name.c_str());
  if (c.kind == ChainKind::CheckPointScript && !d.startsOnFoot)
    bad(cf.at("kind"), "only levels with \"startsOnFoot\" have checkpoints walked through on foot");
  // Comes last because a link may name a point further down the list.
  checkChain(c, path);
  return c;
}

CollectiblesDef collectibles(const json& j, const Bounds& b) {
  Fields cf(j, "collectibles", {"total", "items"});
  CollectiblesDef out;
  const json& items = cf.list("items");
  for (size_t i = 0; i < items.size(); ++i) out.items.push_back({pose(items[i], element(cf.at("items"), i), b)});
  auto count = static_cast<int>(out.items.size());
  // The total is required even when there are no items, and then it has to be 0. With five items
  // placed, 3 is accepted and lets the level complete before all are taken, while 0 and 6 are
  // refused.
  out.total = cf.integer("total", std::nullopt, 0, 100000);
  if (count == 0 && out.total != 0) bad(cf.at("total"), "is not 0, but there are no items");
  if (count > 0 && (out.total < 1 || out.total > count))
    bad(cf.at("total"), fmt::format("is {}, must lie from 1 to the {} items placed", out.total, count));
  return out;
}

HazardDef hazard(const json& j, const std::string& path, const Bounds& b, LevelNames& names) {
  Fields hf(j, path, {"kind", "name", "position", "rotation", "size", "path", "speed"});
  HazardDef h;
  h.kind = hazardKind(hf.text("kind", nullptr), hf.at("kind"));
  h.name = hf.text("name", "");
  // Hazards may stay unnamed; a name that is given shares one set with the props and checkpoints,
  // so it cannot repeat one of theirs.
  names.claim(h.name, hf.at("name"));
  h.pose = poseFrom(hf, b);
  h.size = sizeFrom(hf, h.size);
  // The points are read and checked before the rules on kinds, so a malformed path is reported as
  // such even on a hazard that may not have one.
  const json& route = hf.list("path");
  for (size_t p = 0; p < route.size(); ++p) {
    engine::Vec3 w = vec3(route[p], element(hf.at("path"), p), WorldLimit);
    checkInside(w, element(hf.at("path"), p), b);
    h.path.push_back(w);
  }
  // An animal walks between points and so needs two of them; for the other kinds a path is an
  // error.
  if (h.kind == HazardKind::Animal && h.path.size() < 2) bad(hf.at("path"), "an animal needs a path of at least two points");
  if (h.kind != HazardKind::Animal && !h.path.empty()) bad(hf.at("path"), "only animals walk a path");
  // Checked whatever the kind is, and must be above 0 when it is given; without it the speed is 2.
  h.speed = static_cast<float>(hf.positive("speed", 2, 100));
  return h;
}

// What the level hides when the character gets in: names it gave its things.
std::vector<std::string> hideOnGettingIn(const Fields& f, bool startsOnFoot, const LevelNames& names) {
  // Accepts any name the level has claimed: props, walk props, checkpoints and hazards. It
  // therefore has to run after all of these have been read.
  std::vector<std::string> out;
  const json& hide = f.list("hideOnGettingIn");
  if (!hide.empty() && !startsOnFoot) bad("hideOnGettingIn", "only levels with \"startsOnFoot\" hide objects on getting in");
  for (size_t i = 0; i < hide.size(); ++i) {
    std::string hpath = element("hideOnGettingIn", i);
    if (!hide[i].is_string()) bad(hpath, "must be a name");
    auto name = hide[i].get<std::string>();
    if (!names.has(name)) bad(hpath, fmt::format("\"{}\" names nothing of this level", name));
    out.push_back(name);
  }
  return out;
}

void checkCompletable(const LevelDef& d) {
  // One way to complete is enough. A driven chain without completesLevel does not count, nor does
  // a chain walked on foot. The error is filed under "finishes", although any of the four ways
  // named in its text would do.
  bool completes = !d.finishes.empty() || d.collectibles.total > 0 ||
                   std::any_of(d.chains.begin(), d.chains.end(),
                               [](const CheckpointChainDef& c) { return c.kind == ChainKind::StonesScript || c.completesLevel; });
  if (!completes)
    bad("finishes",
        "the level can never be completed: it needs a finish, collectibles, a StonesScript chain or a chain that completes it");
}

// The fields in the order they are checked, so that a file with several faults always
// reports the same one first.
LevelDef level(const json& j, int expectedEnvironment, int expectedLevel, int levelCount, int& levelSeen) {
  // A new field of the level format has to be added to this list as well as to the code that reads
  // it, otherwise files that use it are refused.
  Fields f(j, "",
           {"environment", "level", "title", "objective", "timeLimitSec", "startsOnFoot", "vehicleStart",
            "characterStart", "getInSpot", "cameraTour", "endScene", "treeSpawns", "walkProps", "hideOnGettingIn",
            "terrain", "checkpointChains", "collectibles", "timeBonuses", "finishes", "hazards", "barrier", "props",
            "stars", "demoPath"});
  LevelDef d;
  readHeader(f, expectedEnvironment, expectedLevel, levelCount, levelSeen, d);
  d.terrain = terrain(f.required("terrain"), "terrain");
  // Half the side, as the terrain is centred on the origin. Everything read from here on is held
  // against it.
  Bounds b{d.terrain.size / 2};
  readPoses(f, b, d);

  LevelNames names;
  d.props = props(f.list("props"), "props", b);
  // Claimed before the checkpoints and hazards, so a name shared with one of those is reported
  // there and not at the prop.
  for (size_t i = 0; i < d.props.size(); ++i) names.claim(d.props[i].name, member(element("props", i), "name"));
  d.walkProps = props(f.list("walkProps"), "walkProps", b);
  if (!d.walkProps.empty() && !d.startsOnFoot) bad("walkProps", "only levels with \"startsOnFoot\" have a walk");
  for (size_t i = 0; i < d.walkProps.size(); ++i)
    names.claim(d.walkProps[i].name, member(element("walkProps", i), "name"));

  // Each chain looks its stones up in d.props, so the props have to be complete by now.
  const json& chains = f.list("checkpointChains");
  for (size_t i = 0; i < chains.size(); ++i)
    d.chains.push_back(chain(chains[i], element("checkpointChains", i), b, d, names));
  // Without this object the total stays 0, which checkCompletable takes as no way to complete the
  // level.
  if (f.has("collectibles")) d.collectibles = collectibles(f.required("collectibles"), b);
  const json& bonuses = f.list("timeBonuses");
  for (size_t i = 0; i < bonuses.size(); ++i) {
    Fields bf(bonuses[i], element("timeBonuses", i), {"position", "rotation", "seconds"});
    d.timeBonuses.push_back({poseFrom(bf, b), static_cast<float>(bf.positive("seconds", std::nullopt, 3599))});
  }
  const json& finishes = f.list("finishes");
  for (size_t i = 0; i < finishes.size(); ++i) {
    Fields ff(finishes[i], element("finishes", i), {"position", "rotation", "size"});
    FinishDef fin;
    fin.pose = poseFrom(ff, b);
    fin.size = sizeFrom(ff, fin.size);
    d.finishes.push_back(fin);
  }
  const json& hazards = f.list("hazards");
  // The water volumes among these become lakes below: a size of 20 x 2 x 30 gives a half size of
  // 10 x 15, and the position's y is taken as the height of the surface above the ground.
  for (size_t i = 0; i < hazards.size(); ++i) d.hazards.push_back(hazard(hazards[i], element("hazards", i), b, names));
  // Each water volume stands in a lake whose bed the terrain carves under it.
  for (const HazardDef& h : d.hazards)
    if (h.kind == HazardKind::GroundVolume)
      d.terrain.lakes.push_back({{h.pose.position.x, h.pose.position.z}, {h.size.x * 0.5f, h.size.z * 0.5f},
                                 h.pose.rotation.y, h.pose.position.y});
  if (f.has("barrier")) {
    Fields bf(f.required("barrier"), "barrier", {"position", "rotation", "width"});
    d.hasBarrier = true;
    d.barrier.pose = poseFrom(bf, b);
    d.barrier.width = static_cast<float>(bf.positive("width", 10, 200));
  }
  // The last use of `names`, after the final claim has been made.
  d.hideOnGettingIn = hideOnGettingIn(f, d.startsOnFoot, names);
  checkCompletable(d);
  return d;
}

// Level files are a few kilobytes; the limit only keeps a wrong file from filling memory.
constexpr size_t MaxLevelFileBytes = 4u << 20;

// The limit passed on is 4u << 20, or 4,194,304 bytes. An empty result means failure, and the
// callers then put `problem` into their error.
std::optional<std::string> readText(const std::string& path, std::string& problem) {
  return engine::readRegularFile(path, MaxLevelFileBytes, problem);
}

// Asset paths of an environment's files, relative to the game data.
std::string environmentAsset(int environment) { return fmt::format("levels/environment{}", environment); }

// Follows a parse as far as it gets, to say in which field a JSON error lies and, when
// the file got that far, which level it is. Used only once parsing has failed.
class JsonErrorLocator : public nlohmann::json_sax<json> {
 public:
  struct Frame {
    bool array = false;
    size_t index = 0;  // in a list: the element being read
    std::string key;   // in an object: the field being read ("" between fields)
  };

  // Joins the open frames from the outermost inwards. A number that fails as "scale" in the second
  // prop leaves the frames "props", index 1 and "scale", which give props[1].scale.
  std::string path() const {
    std::string out;
    for (const auto& f : m_stack) {
      if (f.array) {
        out = element(out, f.index);
      } else if (!f.key.empty()) {
        out = member(out, f.key);
      } else {
        break;  // between fields: the error is in the object itself
      }
    }
    return out;
  }
  int level() const { return m_level; }

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t v) override { return integer(v); }
  // Numbers above 1 << 30 are replaced by -1, which integer does not take for a level, so a huge
  // value cannot wrap into a plausible one.
  bool number_unsigned(number_unsigned_t v) override {
    return integer(v <= static_cast<number_unsigned_t>(1 << 30) ? static_cast<int64_t>(v) : -1);
  }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    // The parent's key or index is left alone until this object closes, so that path can still
    // name the way down to it.
    m_stack.push_back(Frame{});
    return true;
  }
  bool key(string_t& k) override {
    m_stack.back().key = k;
    return true;
  }
  bool end_object() override { return end(); }
  bool start_array(std::size_t) override {
    m_stack.push_back(Frame{true, 0, {}});
    return true;
  }
  bool end_array() override { return end(); }
  // Returning false stops the parse, and the stack stays as it was at the error, ready for path.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool integer(int64_t v) {
    // Takes "level" from the root object alone: a stack of one frame that is no list. The test has
    // to come before value, which clears the key.
    if (m_stack.size() == 1 && !m_stack[0].array && m_stack[0].key == "level" && v >= 0 && v <= (1 << 30))
      m_level = static_cast<int>(v);
    return value();
  }
  // A value has been read whole: move on to the next element or field.
  bool value() {
    // The stack is empty once the root itself has been read or closed, and there is nothing left
    // to advance.
    if (m_stack.empty()) return true;
    if (m_stack.back().array) {
      ++m_stack.back().index;
    } else {
      m_stack.back().key.clear();
    }
    return true;
  }
  bool end() {
    // The closed object or list is itself one value of its parent, so after the pop the parent
    // moves on to its next element or field.
    m_stack.pop_back();
    return value();
  }

  std::vector<Frame> m_stack;
  int m_level = -1;
};

// Any JSON error, a syntax error or a number no double can hold (1e400), becomes a
// problem with the field it lies in, so the file can be fixed without a JSON tool.
struct JsonProblem {
  std::string field;
  std::string problem;
  int level = -1;  // the file's "level" when it was read before the error
};

std::optional<json> parseJson(const std::string& text, JsonProblem& out) {
  std::string what;
  // The two special exception types derive from json::exception, so their handlers have to stand
  // before the general one.
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    what = fmt::format("is not valid JSON (at byte {}): {}", e.byte, e.what());
  } catch (const json::out_of_range& e) {
    what = fmt::format("is not a number a level can hold: {}", e.what());
  } catch (const json::exception& e) {
    what = fmt::format("is not valid JSON: {}", e.what());
  }
  // The exception tells a byte but no field, so the text is walked a second time to find it. This
  // costs nothing for files that parse.
  JsonErrorLocator locator;
  // The return value is not needed: the text is known to be faulty, and the answer lies in the
  // locator's state.
  json::sax_parse(text, &locator);
  out = JsonProblem{locator.path(), std::move(what), locator.level()};
  return std::nullopt;
}

// Level number in a file name "levelNN.json", or -1.
int levelFromName(const std::string& name) {
  // Ten characters are "level" and ".json" together. "level07.json" leaves the digits "07" and
  // gives 7; "level.json" passes the length test but leaves no digits, so from_chars fails and the
  // result is -1.
  if (name.size() < 10 || name.rfind("level", 0) != 0 || name.substr(name.size() - 5) != ".json") return -1;
  std::string digits = name.substr(5, name.size() - 10);
  int n = -1;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Every character must have been used: for "level7x.json" the conversion stops at the x, and the
  // name is refused.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return -1;
  return n;
}

// "environment12" gives 12. The bare word and a name with a tail such as "environment1old" give
// -1, so such folders are passed over by environmentsOnDisk.
int environmentFromName(const std::string& name) {
  const std::string prefix = "environment";
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return -1;
  int n = -1;
  auto r = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), n);
  if (r.ec != std::errc() || r.ptr != name.data() + name.size()) return -1;
  return n;
}

}  // namespace

// Reads like "level03.json: level 3: props[1].scale: is 0, must be above 0". A negative level
// becomes "level ?", and an empty field is left out together with its colon.
std::string LevelError::message() const {
  std::string where = level >= 0 ? fmt::format("level {}", level) : std::string("level ?");
  if (field.empty()) return fmt::format("{}: {}: {}", file, where, problem);
  return fmt::format("{}: {}: {}: {}", file, where, field, problem);
}

// The folder on disk; environmentAsset spells the same layout for an asset reader, so the two have
// to change together.
std::string environmentDir(const std::string& assetsDir, int environment) {
  return (fs::path(assetsDir) / "levels" / fmt::format("environment{}", environment)).string();
}

// The number is padded to two digits: 7 gives level07.json and 12 gives level12.json. loadLevelSet
// builds its asset paths in the same form.
std::string levelFilePath(const std::string& assetsDir, int environment, int level) {
  return (fs::path(environmentDir(assetsDir, environment)) / fmt::format("level{:02}.json", level)).string();
}

// Reports trouble through the result's `error` instead of throwing it on. A negative expected
// environment or level skips the comparison with the file's own.
LevelLoad parseLevel(const std::string& text, const std::string& file, int expectedEnvironment, int expectedLevel,
                     int levelCount) {
  LevelLoad out;
  JsonProblem problem;
  auto j = parseJson(text, problem);
  if (!j) {
    // Prefers the level number the text gave before the error, and falls back on the expected one.
    out.error = LevelError{file, problem.level >= 0 ? problem.level : expectedLevel, problem.field, problem.problem};
    return out;
  }
  // Starts as the expected level, so that a problem found before the file's own number is read
  // still names a level.
  int levelSeen = expectedLevel;
  // FieldError does not derive from std::exception, so it needs a handler of its own; other
  // exceptions carry no field and are reported for the file as a whole.
  try {
    out.level = level(*j, expectedEnvironment, expectedLevel, levelCount, levelSeen);
    out.level->file = file;
  } catch (const FieldError& e) {
    out.error = LevelError{file, levelSeen, e.field, e.problem};
  } catch (const std::exception& e) {
    out.error = LevelError{file, levelSeen, "", e.what()};
  }
  return out;
}

LevelLoad loadLevelFile(const std::string& path, int expectedEnvironment, int expectedLevel, int levelCount) {
  std::string problem;
  auto text = readText(path, problem);
  if (!text) {
    LevelLoad out;
    out.error = LevelError{path, expectedLevel, "", problem};
    return out;
  }
  return parseLevel(*text, path, expectedEnvironment, expectedLevel, levelCount);
}

EnvironmentLoad parseEnvironment(const std::string& text, const std::string& file, int expectedEnvironment) {
  EnvironmentLoad out;
  JsonProblem problem;
  auto j = parseJson(text, problem);
  if (!j) {
    // An environment file has no level, so -1 is passed and the message shows "level ?".
    out.error = LevelError{file, -1, problem.field, problem.problem};
    return out;
  }
  try {
    Fields f(*j, "", {"environment", "levelCount", "levelsFrom", "freeDrive"});
    EnvironmentDef env;
    env.file = file;
    env.environment = f.integer("environment", std::nullopt, 0, 1000);
    if (expectedEnvironment >= 0 && env.environment != expectedEnvironment)
      bad("environment", fmt::format("is {}, but the file lies in environment {}'s folder", env.environment, expectedEnvironment));
    // A borrowing environment has to leave levelCount out. The record keeps the default count
    // until loadLevelSet replaces it with the source's, so code that uses this result directly
    // must not rely on the number.
    if (f.has("levelsFrom")) {
      env.levelsFrom = f.integer("levelsFrom", std::nullopt, 0, 1000);
      if (env.levelsFrom == env.environment) bad("levelsFrom", "names the environment itself; leave it out to play its own levels");
      if (f.has("levelCount")) bad("levelCount", "an environment that plays another's levels has that one's count");
    } else {
      env.levelCount = f.integer("levelCount", std::nullopt, 1, 1000);
    }
    Fields free(f.required("freeDrive"), "freeDrive", {"terrain", "start", "props"});
    env.freeTerrain = terrain(free.required("terrain"), free.at("terrain"));
    // The free-driving world has a terrain of its own, and its start and props are bounded by that
    // one.
    Bounds b{env.freeTerrain.size / 2};
    env.freeStart = pose(free.required("start"), free.at("start"), b);
    env.freeProps = props(free.list("props"), free.at("props"), b);
    // Assigned as the last step, so a problem above leaves the result without an environment.
    out.environment = std::move(env);
  } catch (const FieldError& e) {
    out.error = LevelError{file, -1, e.field, e.problem};
  } catch (const std::exception& e) {
    out.error = LevelError{file, -1, "", e.what()};
  }
  return out;
}

EnvironmentLoad loadEnvironmentFile(const std::string& path, int expectedEnvironment) {
  std::string problem;
  auto text = readText(path, problem);
  if (!text) {
    EnvironmentLoad out;
    out.error = LevelError{path, -1, "", problem};
    return out;
  }
  return parseEnvironment(*text, path, expectedEnvironment);
}

// Wraps the folder in a reader, so that files on disk take the same way as any other source of
// assets.
LevelSetLoad loadLevelSet(const std::string& assetsDir, int environment) {
  return loadLevelSet(engine::FileAssetReader(assetsDir), environment);
}

bool hasEnvironmentFolder(const engine::AssetReader& assets, int environment) {
  return assets.exists(environmentAsset(environment));
}

namespace {

EnvironmentLoad readEnvironment(const engine::AssetReader& assets, int environment) {
  const std::string envPath = environmentAsset(environment) + "/environment.json";
  std::string problem;
  EnvironmentLoad env;
  // where(envPath) supplies the name used in messages, while the relative path is what gets read.
  if (auto text = assets.read(envPath, MaxLevelFileBytes, problem)) env = parseEnvironment(*text, assets.where(envPath), environment);
  else env.error = LevelError{assets.where(envPath), -1, "", problem};
  return env;
}

// The environment whose level files `env` plays, read for its level count; one step
// only, so a loop of environments naming each other cannot arise.
EnvironmentLoad levelSource(const engine::AssetReader& assets, const EnvironmentDef& env) {
  EnvironmentLoad source = readEnvironment(assets, env.levelsFrom);
  // Filed against the borrowing environment, since its "levelsFrom" is the field to change: if 2
  // plays the levels of 1 and 1 those of 0, loading 2 reports that environment 1 plays another's
  // levels itself.
  if (!source.error && source.environment->levelsFrom >= 0)
    source.error = LevelError{env.file, -1, "levelsFrom",
                              fmt::format("environment {} plays another environment's levels itself", env.levelsFrom)};
  return source;
}

}  // namespace

LevelSetLoad loadLevelSet(const engine::AssetReader& assets, int environment) {
  LevelSetLoad out;
  std::string problem;
  EnvironmentLoad env = readEnvironment(assets, environment);
  if (env.error) {
    out.error = env.error;
    return out;
  }
  out.environment = *env.environment;
  // The environment whose folder the level files come from: this one, unless levelsFrom names
  // another.
  int levelsOf = environment;
  if (out.environment.levelsFrom >= 0) {
    EnvironmentLoad source = levelSource(assets, out.environment);
    if (source.error) {
      out.error = source.error;
      return out;
    }
    levelsOf = out.environment.levelsFrom;
    // Replaces the default that parseEnvironment left, and has to happen before the loop below
    // uses the count.
    out.environment.levelCount = source.environment->levelCount;
  }
  const std::string dir = environmentAsset(levelsOf);
  // Each file is checked against levelsOf and not `environment`, because a borrowed level names
  // the environment whose folder it lies in.
  for (int n = 0; n < out.environment.levelCount; ++n) {
    const std::string path = dir + fmt::format("/level{:02}.json", n);
    LevelLoad l;
    if (auto text = assets.read(path, MaxLevelFileBytes, problem))
      l = parseLevel(*text, assets.where(path), levelsOf, n, out.environment.levelCount);
    else
      l.error = LevelError{assets.where(path), n, "", problem};
    if (l.error) {
      out.error = l.error;
      // A set is handed out with its full number of levels or with none; the environment read
      // earlier stays in the result.
      out.levels.clear();
      return out;
    }
    // parseLevel has checked that the file's number is n, so levels[n] is level n.
    out.levels.push_back(std::move(*l.level));
  }
  return out;
}

namespace {

// A folder's entries, through the error-code forms: a folder that cannot be read, or
// an entry the walk cannot step past (a symlink loop), ends the list and sets `error`.
std::vector<fs::directory_entry> listFolder(const fs::path& dir, std::string& error) {
  // The entries come in no set order, so callers that need one sort them. `error` is written only
  // on failure and has to be empty beforehand.
  std::vector<fs::directory_entry> out;
  std::error_code ec;
  // `ec` is tested before the iterator is looked at, both after opening the folder and after each
  // step.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.push_back(*it);
  if (ec) error = ec.message();
  return out;
}

}  // namespace

std::vector<int> environmentsOnDisk(const std::string& assetsDir) {
  std::vector<int> out;
  std::string error;
  // A levels folder that cannot be opened gives an empty list, which checkLevels then reports as
  // having no environments.
  for (const auto& entry : listFolder(fs::path(assetsDir) / "levels", error)) {
    std::error_code ec;
    if (!entry.is_directory(ec)) continue;
    int e = environmentFromName(entry.path().filename().string());
    if (e >= 0) out.push_back(e);
  }
  // Sorted as numbers, so 2 comes before 10 and reports keep the same order from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

// An environment that plays another's levels: those are checked in their own folder;
// here only that they are there, and that no level file lies where it would never be
// read. Returns the number of problems written to `err`.
int checkBorrowedLevels(const std::string& assetsDir, const std::string& dir, int e, const EnvironmentDef& env,
                        std::ostream& err) {
  int problems = 0;
  // Covers a missing or faulty source environment as well as one that borrows its levels itself.
  EnvironmentLoad source = levelSource(engine::FileAssetReader(assetsDir), env);
  if (source.error) {
    err << source.error->message() << "\n";
    ++problems;
  }
  std::string listError;
  for (const auto& entry : listFolder(dir, listError))
    if (entry.path().extension() == ".json" && entry.path().filename() != "environment.json") {
      err << LevelError{entry.path().string(), -1, "",
                        fmt::format("is never read: environment {} plays environment {}'s levels", e, env.levelsFrom)}
                 .message()
          << "\n";
      ++problems;
    }
  return problems;
}

// Every level file of an environment's folder, and the levels it lacks. Adds the files
// read to `checked`; returns the number of problems written to `err`.
int checkOwnLevels(const std::string& assetsDir, const std::string& dir, int e, int count, std::ostream& err,
                   int& checked) {
  int problems = 0;
  std::string listError;
  std::vector<fs::path> files;
  // Every .json name is checked, whatever it is: a folder or a device named like a
  // level file is reported by the reader, not skipped as if it were not there.
  for (const auto& entry : listFolder(dir, listError))
    if (entry.path().extension() == ".json" && entry.path().filename() != "environment.json")
      files.push_back(entry.path());
  if (!listError.empty()) {
    err << LevelError{dir, -1, "", "cannot be listed (" + listError + ")"}.message() << "\n";
    ++problems;
  }
  // Makes the order of the messages independent of the order the folder is listed in.
  std::sort(files.begin(), files.end());
  std::set<int> seen;
  for (const auto& path : files) {
    int n = levelFromName(path.filename().string());
    if (n < 0) {
      err << LevelError{path.string(), -1, "", "is not named levelNN.json"}.message() << "\n";
      ++problems;
      continue;
    }
    // Recorded before the file is loaded, so a faulty level is reported once, for its fault, and
    // not a second time as missing.
    seen.insert(n);
    auto l = loadLevelFile(path.string(), e, n, count);
    // Counts files that fail to load too; the total is printed only when there were no problems at
    // all.
    ++checked;
    if (l.error) {
      err << l.error->message() << "\n";
      ++problems;
      continue;
    }
    // Sound as data but not as a promise to the player: the level still loads.
    for (const ObjectiveProblem& p : objectiveProblems(*l.level)) {
      err << LevelError{path.string(), n, p.field, p.problem}.message() << "\n";
      ++problems;
    }
  }
  // With a count of 3 and files for 0 and 2, level 1 is reported here. A file numbered 3 or above
  // is refused earlier, by the range check in readHeader.
  for (int n = 0; n < count; ++n)
    if (!seen.count(n)) {
      err << LevelError{levelFilePath(assetsDir, e, n), n, "", "is missing: the environment has " +
                                                                  std::to_string(count) + " levels"}
                 .message()
          << "\n";
      ++problems;
    }
  return problems;
}

}  // namespace

// Returns 0 when nothing was reported and 2 otherwise, also when there is no environment folder.
int checkLevels(const std::string& assetsDir, std::ostream& err) {
  std::vector<int> environments = environmentsOnDisk(assetsDir);
  if (environments.empty()) {
    err << (fs::path(assetsDir) / "levels").string() << ": no environment folders (environment0, ...) found\n";
    return 2;
  }
  int problems = 0;
  int checked = 0;
  for (int e : environments) {
    std::string dir = environmentDir(assetsDir, e);
    // If this file fails, the levels beside it are not looked at, since their number is unknown;
    // the check goes on with the next environment.
    auto env = loadEnvironmentFile((fs::path(dir) / "environment.json").string(), e);
    if (env.error) {
      err << env.error->message() << "\n";
      ++problems;
    } else if (env.environment->levelsFrom >= 0) {
      problems += checkBorrowedLevels(assetsDir, dir, e, *env.environment, err);
    } else {
      problems += checkOwnLevels(assetsDir, dir, e, env.environment->levelCount, err, checked);
    }
  }
  if (problems == 0) err << "levels: " << checked << " level files of " << environments.size() << " environments are sound\n";
  return problems == 0 ? 0 : 2;
}

}  // namespace offroad
