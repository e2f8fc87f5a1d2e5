#pragma once
// Parts that vehicle templates add to themselves: the light bar of the police-style
// vehicles with its blinking lamps, and the guide arrow floating above every vehicle.

#include "platform/math/math.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad {

class CarArrow;
class PoliceSiren;

// A light bar centred at `roofCentre` (in the vehicle's own axes) with a red lamp on the
// left and a blue one on the right, and the vehicle's PoliceSiren driving them. The two
// lamp materials are shared by every police-style vehicle, so all of them blink together.
PoliceSiren& addSirenLamps(engine::Engine& engine, engine::SceneObject& vehicle, engine::Vec3 roofCentre,
                           float barWidth = 1.2f);

// The guide arrow, `height` above the vehicle's origin; it turns toward the next
// checkpoint or the finish on its own.
CarArrow& addGuideArrow(engine::Engine& engine, engine::SceneObject& vehicle, float height);

}  // namespace offroad
