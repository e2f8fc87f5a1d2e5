#pragma once
// The engine the game's static functions reach. Components reach their engine through
// Component::engine(); static lookups such as PersistentSingleton<T>::Instance() have no
// component to start from, so the game binds one engine when it registers its scenes.
// The binding ends by itself when that engine is destroyed.
//
// Static game state that is not a weak handle (flags, counters) registers a reset here,
// so a test fixture can give every test a clean start with resetGameStatics().

namespace engine {
class Engine;
}

namespace offroad {

// The bound engine, or null when none is bound (no game running, or it was destroyed).
engine::Engine* gameEngine() noexcept;

// Binds `engine` for the game's static functions, replacing any earlier binding.
void bindGameEngine(engine::Engine& engine);
void unbindGameEngine() noexcept;

// Adds a reset of some static game state. Called once per piece of state, on first use.
void registerStaticReset(void (*reset)());
// Runs every registered reset (test fixtures, between tests).
void resetGameStatics();

}  // namespace offroad
