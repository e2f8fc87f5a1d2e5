/*
 * Sets the scene's sky, rain, dust and fog from two stored choices at the first frame. The effects
 * are hidden first, SkyBox then installs the sky, and SetTheWeather last switches the effects and
 * recolours the sky in place. That order matters, because the colour goes to whichever sky
 * material is current at that moment. A missing effect or sky is logged and the other settings
 * still apply.
 */
#include "gameplay/world/weather_settings.h"

#include <fmt/format.h>

#include "platform/core/value_text.h"
#include "platform/render/graphics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/pref_keys.h"

namespace offroad {

void WeatherSettings::onFirstFrame() noexcept {
  // Weather 0 does not touch the dust storm, so hiding both effects here is what keeps the dust
  // off for that choice.
  show(RainingParticles, false, "RainingParticles");
  show(Duststrom, false, "Duststrom");
  SkyBox(keys::EnvironmentType.read(engine().prefs()));
  WeathertypeVar = keys::WeatherType.read(engine().prefs());
  SetTheWeather(WeathertypeVar);
}

void WeatherSettings::SkyBox(int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= skybox.size() || !skybox[static_cast<size_t>(i)]) {
    engine().log().error(fmt::format("WeatherSettings: no sky material for environment type {}; the sky stays as it is", i));
    return;
  }
  engine::graphics(engine()).setSkyMaterial(skybox[static_cast<size_t>(i)]);
}

void WeatherSettings::SetTheWeather(int32_t Weatherval) {
  auto& log = engine().log();
  log.error(engine::toText(Weatherval));
  engine::Material* sky = engine::graphics(engine()).skyMaterial();
  // The cases call this after setting the effects and the fog, so a scene without a sky material
  // still gets those and loses only the recolouring.
  auto skyMissing = [&] { log.error("WeatherSettings: the scene has no sky material to change"); };
  switch (Weatherval) {
    case 0:
      show(RainingParticles, false, "RainingParticles");
      setFog(false);
      if (!sky) return skyMissing();
      log.error(sky->name());
      sky->setColor(TintProperty, ClearTint);
      break;
    case 1:
      show(RainingParticles, true, "RainingParticles");
      setFog(false);
      show(Duststrom, false, "Duststrom");
      if (!sky) return skyMissing();
      log.error("Weather val");
      sky->setColor(TintProperty, Overcast);
      break;
    case 2:
      show(RainingParticles, false, "RainingParticles");
      setFog(true);
      show(Duststrom, true, "Duststrom");
      if (!sky) return skyMissing();
      sky->setColor(MainColorProperty, Overcast);
      break;
    // Any other value means fog alone: both effects are hidden and the sky keeps its colours.
    default:
      show(RainingParticles, false, "RainingParticles");
      setFog(true);
      show(Duststrom, false, "Duststrom");
      break;
  }
}

void WeatherSettings::show(const engine::Ref<engine::SceneObject>& effect, bool shown, const char* field) {
  if (auto* o = effect.get()) {
    o->setActive(shown);
  } else {
    engine().log().warning(fmt::format("WeatherSettings: {} is missing", field));
  }
}

void WeatherSettings::setFog(bool on) { engine::graphics(engine()).environment().fog.enabled = on; }

}  // namespace offroad
